#pragma once
// One pass over a folder with readdir.

#include <functional>
#include <string>

#include "platform/file_system.h"

namespace kavrin::posix {

// Visits every entry, "." and ".." included, in the order readdir gives them.
// The kind comes from d_type; only a link (to learn what it points to) or an
// entry of unknown type costs a stat. So the read-only bit is never set here.
// A folder that cannot be opened visits nothing. The entry handed to the
// visitor is reused for the next one.
void forEachFolderEntry(const std::string& folder, const std::function<void(const DirEntry&)>& visit);

// The same pass, closed as soon as visit answers false. True only when
// readdir reached the folder's end without an error: a folder that would not
// open, a read that failed part-way and a visitor that stopped all answer
// false.
bool forEachFolderEntryUntil(const std::string& folder, const std::function<bool(const DirEntry&)>& visit);

}  // namespace kavrin::posix
