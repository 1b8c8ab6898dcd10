#pragma once
// User media in the mount table. The table is only read: a mount is never
// stat-ed or statfs-ed, since a dead network or FUSE mount hangs that call.

#include <string>
#include <string_view>
#include <vector>

namespace kavrin::posix {

// A field of the table with its octal escapes ("\040" for a space, "\134"
// for a backslash) decoded.
std::string decodeMountField(std::string_view field);

// The mount points at or below /media, /run/media and /mnt, in table order,
// each once. The table has the format of /proc/self/mounts.
std::vector<std::string> mediaMountPoints(std::string_view table);

// The same from /proc/self/mounts, read now; nothing when it cannot be read.
std::vector<std::string> readMediaMountPoints();

}  // namespace kavrin::posix
