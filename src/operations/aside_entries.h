#pragma once
// Entries that a removal left aside when it was cut short.

#include "operations/operation_record.h"
#include "platform/file_system.h"

namespace kavrin {

// A removal moves its entry to a hidden name in the same folder, checks it
// there and then deletes it (FileSystem::removeIfSame); a crash in between
// leaves the entry at that hidden name, where the removal's own name no
// longer finds it. Each hidden entry of that form that is what a removal of
// record not yet done expects goes back under the removal's name (never
// replacing anything), so that a recovery can finish or give up the removal
// as the user chooses and no entry stays hidden; the removal's expected
// identity takes the status-change time the moves gave the entry. Only folders in which such
// a removal's entry is missing are read. A copy's temporary that is missing
// goes back from the hidden name its own name gives.
void restoreAsideEntries(FileSystem& fs, OperationRecord& record);

}  // namespace kavrin
