#pragma once
// The names each kind of volume takes, as a table, and the check of a new
// name against them with the Result text that names the rule it breaks.
//
// FAT, exFAT and NTFS volumes and SMB shares are read by Windows: a name
// holding one of its forbidden characters, ending in a dot or a space, or
// naming a device ("CON", "aux.jpg") cannot be opened there even where the
// Linux driver stores it, and drivers that refuse such names do so in
// their own ways (one FAT driver drops the entry it was asked to rename).
// Their lengths count UTF-16 units, up to 255, where a plain volume counts
// bytes (FileSystem::nameFits).

#include <cstdint>

#include "platform/file_identity.h"
#include "platform/text.h"
#include "platform/volume.h"

namespace kavrin {

struct VolumeRules {
  VolumeKind kind;
  TextView forbidden;       // characters no name may hold
  bool controls;            // U+0001 to U+001F refused too
  bool asciiOnly;           // nothing beyond printable ASCII (U+0020 to U+007E)
  bool unicodeOnly;         // a byte that is not UTF-8 (a lone surrogate) refused
  bool trailingDotOrSpace;  // a name may not end in "." or " "
  bool deviceNames;         // CON, PRN, AUX, NUL, COM1-9, LPT1-9 refused, with any extension, in any case
  std::uint16_t maxUnits;   // UTF-16 units; 0 leaves the length to FileSystem::nameFits
  // Not a naming rule but a habit of the volume's driver that the record
  // must allow for: false where a rename stamps the file with the time of
  // the rename, so the identity an undo checks cannot hold the time.
  bool renameKeepsTime;
  // False where inode and device numbers do not outlast a mount and no
  // status-change time is kept (the FAT family, and what cannot be told
  // from it): identities there match by name, size and time, and a copy
  // is recognised by the checksum of its contents.
  bool stableNumbers;
  // False where the driver renames a folder by making it anew without what
  // it held (the FUSE FAT driver empties every folder it renames): a folder
  // is never renamed there.
  bool keepsRenamedFolders;

  // Nothing to check beyond what the path rules and nameFits check.
  bool plain() const { return kind == VolumeKind::Posix; }
};

// The rules of a kind; every kind has a row.
const VolumeRules& volumeRules(VolumeKind kind);

// An identity as the record keeps it for an entry on a volume of these
// rules: without its time where a rename changes that, and without its
// numbers and status-change time where the volume keeps neither.
void keepOnVolume(const VolumeRules& rules, FileIdentity& identity);

// Why a new name cannot be used where it would go.
enum class NameBreak : std::uint8_t {
  None,
  Character,           // a character the volume does not take
  TrailingDotOrSpace,
  DeviceName,          // a reserved device name
  TooLong,             // more UTF-16 units than the volume takes
  SameAsRow,           // an earlier row's new name there, in another case, on a folder that ignores case
  VolumeUnknown,       // the target folder's volume could not be asked
};

struct NameCheck {
  NameBreak broken = NameBreak::None;
  char32_t character = 0;  // Character: the first one refused
  TextView device;         // DeviceName: the device's name as the table spells it
};

NameCheck checkName(const VolumeRules& rules, TextView name);

// The Result text of a check that failed: "Error: Character not allowed on
// this volume: ':'" and the like.
Text nameBreakResult(const NameCheck& check);

}  // namespace kavrin
