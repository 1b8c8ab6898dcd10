#pragma once
// Renaming that never replaces an entry.

#include <string>

namespace kavrin::posix {

// Renames with RENAME_NOREPLACE. Where the file system refuses the flag
// (FUSE mounts of FAT and exFAT answer EINVAL; old kernels ENOSYS) it goes on
// with renameWithoutFlag. Fails, changing nothing, when anything answers to
// the new name.
bool renameNoReplace(const std::string& from, const std::string& to);

// The same promise without the flag, for such file systems; callable on its
// own so that it can be tried on any file system.
//
// A case-insensitive volume lets "img.JPG" answer for a different entry
// "IMG.jpg", and a plain rename(2) would destroy that entry: so whenever
// anything answers to the new name the rename fails, unless what answers is
// the source's own entry (a case-only rename there). Hard links would make
// two names of one file look like that, so a file with more than one link
// never counts as its own target.
//
// Anything but a folder moves by link(2) + unlink(2): link refuses an
// existing name in the same step that takes it. Where hard links do not work
// (FAT, or a folder) it checks the name and then renames: a window remains in
// which another program could take the name.
bool renameWithoutFlag(const std::string& from, const std::string& to);

// The two above on names relative to open folders (AT_FDCWD for paths),
// answering 0 when renamed or the errno value that says why not (EEXIST
// whenever something answers to the new name). The last component of
// either name is never followed when it is a link: the link itself moves.
int renameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);
int renameWithoutFlagAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);

}  // namespace kavrin::posix
