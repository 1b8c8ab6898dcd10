#pragma once
// Removing an entry only when it is the one expected: moved aside, checked
// where it was moved, then removed.
//
// A check by name followed by an unlink by name lets a program that
// exchanges two entries in between (renameat2 with RENAME_EXCHANGE) have
// the wrong one removed. So the entry is first checked at its name, then
// moved (never replacing anything) to a fresh hidden name in the same
// folder that no other program knows, checked again there (the same inode
// that passed the first check, and, where expected holds one, the checksum
// of its contents read through a descriptor), and only then removed. An
// entry that fails the second check goes back to its name, no-replace.

#include <string>

#include "platform/file_identity.h"
#include "platform/fs_error.h"

namespace kavrin::posix {

// name in the open folder removed when it has the expected identity
// (sameIdentity): a file or link unlinked, a folder only when empty
// (NotEmpty). Changed when something else stands there, NotFound when
// nothing does.
FsError removeIfSameAt(int folder, const std::string& name, const FileIdentity& expected);

// The CRC-32 of the regular file open at fd, read from its start.
bool checksumOf(int fd, std::uint32_t& checksum);

}  // namespace kavrin::posix
