#pragma once
// The kind of volume a folder is on, from the mount table.
//
// The folder's device number (st_dev) picks its line of
// /proc/self/mountinfo, whose file-system type names the kind. A FUSE
// driver that names its subtype ("fuse.fusefat") is known by it. A FUSE
// driver on a block device shows only "fuseblk": then the device's own
// file-system type is asked of udev's database, and failing that read from
// the first sectors of the device where they can be read. What still cannot
// be told is taken as some Windows file system, since those are what FUSE
// drivers on block devices are for.

#include <optional>
#include <string>
#include <string_view>

#include "platform/volume.h"

namespace kavrin::posix {

struct MountLine {
  std::string type;    // "ext4", "fuseblk", "fuse.fusefat"
  std::string source;  // "/dev/sdb1", "//server/share"
};

// The line of a table in the format of /proc/self/mountinfo whose device is
// major:minor, fields decoded; nothing when none is.
std::optional<MountLine> mountOfDevice(std::string_view table, unsigned major, unsigned minor);

// The kind that a type of the mount table (or of udev's ID_FS_TYPE) names;
// nothing for "fuseblk" and other types that do not say.
std::optional<VolumeKind> kindOfType(std::string_view type);

// The kind that the first 2048 bytes of a device show, if any.
std::optional<VolumeKind> kindOfSignature(std::string_view firstBytes);

// The kind of the volume that holds folder: 0, or the errno of looking up
// the folder (ENOENT when it is gone).
int volumeKindOf(const std::string& folder, VolumeKind& kind);

}  // namespace kavrin::posix
