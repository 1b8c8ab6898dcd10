#pragma once
// Copying one regular file with its mode and modification time.

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace kavrin::posix {

// Creates the target exclusively (O_EXCL): fails when anything answers to
// that name. A copy that fails after the target was made removes it again.
bool copyFileExclusive(const std::string& from, const std::string& to);

// The same copy made as the entry name in the open folder (AT_FDCWD for a
// path), never through a link standing at name. Answers 0 with made
// describing the finished target (its times already set), or the errno
// value that stopped it, nothing then left at name. With checksum, the
// CRC-32 of the bytes written is answered there.
int copyToNewAt(const std::string& from, int folder, const std::string& name, struct stat& made,
                std::uint32_t* checksum = nullptr);

// Copies into a temporary file in the target's folder and renames it over
// the target in one step, so a failed copy leaves the old target as it was,
// never half overwritten. The price of this safe form: the target's folder
// must be writable, and a link at the target is replaced, not followed.
bool copyFileOver(const std::string& from, const std::string& to);

}  // namespace kavrin::posix
