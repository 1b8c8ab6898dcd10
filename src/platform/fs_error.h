#pragma once
// Why a file operation did not happen, as far as the user can act on it. The
// file services map the system's error numbers onto these; the operations
// record them and show them in the Result column.

#include <cstdint>

#include "platform/text.h"

namespace kavrin {

// The numbers are stored in operation records: never renumber one.
enum class FsError : std::uint8_t {
  None = 0,
  Exists = 1,        // something answers to the new name
  NotFound = 2,      // the entry (or a folder on its way) is gone
  Denied = 3,        // no permission
  NoSpace = 4,       // the disk or the quota is full
  ReadOnly = 5,      // the volume is mounted read-only
  NameTooLong = 6,
  NotEmpty = 7,      // a folder holds entries this operation did not make
  Changed = 8,       // what stands there is not what the operation made
  IsLink = 9,        // a symbolic link stands where an entry of ours should
  BadName = 10,      // the new name is not one valid name
  CrossDevice = 11,
  Busy = 12,
  NotSupported = 13,
  Other = 14,
  NotAllowedHere = 15,  // the target volume does not take the new name
  VolumeUnknown = 16,   // the target folder's volume could not be asked about its rules
  NotAbsolute = 17,     // the path does not start from the root (a relative path from outside)
  FolderLink = 18,      // a symbolic link to a folder inside a copied tree: not followed, not copied
};

// A short reason for the Result column and messages ("the new name is
// taken"). Unknown numbers read as Other.
TextView fsErrorText(FsError error);

// The error read back from a stored number.
FsError fsErrorFromNumber(std::uint8_t number);

}  // namespace kavrin
