#pragma once
// The two recursive folder walks of destination mode: copying a folder under
// its new name, and deleting such a copy again on undo.
//
// Both keep going past a failed entry and only count it in failures, a
// counter the caller shares across a whole operation. Both poll cancel before
// every file and every subfolder; what was done before a cancel stays done.
//
// A symbolic link is never walked into: a link to a folder could lead out of
// the tree or round in a cycle. The copy counts a link to a folder as a
// failure (the file services cannot make a link) and copies a link to a file
// as the file it shows; the delete removes the link itself and leaves what it
// points to alone. Only the folder handed in at the top is taken as it
// comes, link or not: the file services cannot tell a link at a path.

#include <atomic>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

// Copies the entries of source into target, creating target when it is not a
// folder yet. Subfolders are copied only withSubfolders, and always without
// overwriting; overwrite applies to the files of the top level. Answers false
// only when source is not an existing folder; a source that cannot be listed
// answers true and creates nothing.
bool copyFolderTree(FileSystem& fs, TextView source, TextView target, std::int32_t& failures,
                    const std::atomic<bool>& cancel, bool withSubfolders, bool overwrite);

// Deletes everything inside folder, read-only entries too, and the folder
// itself unless keepFolder. Answers -1 when cancelled, 0 when folder is not a
// folder or failures is not 0 at the end (counted by this call or earlier),
// and 1 otherwise.
int deleteFolderTree(FileSystem& fs, TextView folder, std::int32_t& failures, const std::atomic<bool>& cancel,
                     bool keepFolder);

}  // namespace kavrin
