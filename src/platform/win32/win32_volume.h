#pragma once
// Drives and what the volume under a folder is.

#include <vector>

#include "platform/fs_error.h"
#include "platform/text.h"
#include "platform/volume.h"

namespace kavrin::win32 {

// "A:\" to "Z:\" for every drive letter in use.
std::vector<Text> driveLetters();

// The kind from the volume's file system name (GetVolumeInformationW) and
// its drive type: a network drive is a share whatever it reports.
FsError volumeKindOf(TextView folder, VolumeKind& kind);

// Asked of the folder: a case variant of knownName (or of an entry the
// folder lists) that opens the same entry means case is ignored. A folder
// with no entry that has a letter answers Windows' own rule: ignored.
FsError caseRuleOf(TextView folder, TextView knownName, CaseRule& rule);

}  // namespace kavrin::win32
