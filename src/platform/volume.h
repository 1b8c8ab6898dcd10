#pragma once
// What the volume under a folder is, as far as the names it takes go: the
// kind of file system, told from the mount table, and whether the folder
// matches names without regard to letter case, told by asking the folder.
// The kind alone does not settle the case rule: an NTFS volume mounted on
// Linux matches case exactly, an SMB share follows its server, and an ext4
// folder may be made to ignore case.

#include <cstdint>

namespace kavrin {

// The kinds whose naming rules differ (see naming/volume_rules.h).
enum class VolumeKind : std::uint8_t {
  Posix,          // ext4, xfs, btrfs, tmpfs and the like: any byte but "/" and NUL
  Vfat,           // FAT with long names
  FatAsciiNames,  // FAT through a driver that writes plain ASCII names only
  Exfat,
  Ntfs,
  Smb,            // a CIFS or SMB share
  WindowsFamily,  // a block device behind a FUSE driver that could not be told apart
};

enum class CaseRule : std::uint8_t {
  Exact,    // "a.jpg" and "A.jpg" are two names
  Ignored,  // they are one name; the entry keeps the spelling it was given
};

}  // namespace kavrin
