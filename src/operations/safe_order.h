#pragma once
// The rename of a whole list in place in an order in which every new name
// is free when its turn comes. Chains (row 1's new name is row 2's old one)
// run from their free end back; a cycle (a swap, a rotation, a change of
// case on a volume that ignores case) is broken by moving one of its rows
// to a hidden temporary name in the same folder first, then the others,
// then that row from its temporary name to its new one.
//
// Every hop is a step of the operation record, so recovery after a crash
// finishes or reverses the set as it stood (an entry found at a temporary
// name is taken on or back), and the undo reverses it newest first, cycles
// included. The steps of one cycle follow each other, and the runner does
// not stop for a cancel while an entry waits at a temporary name.
//
// Rows whose new name is held from outside are tried last, in list order:
// they fail as in a plain rename, and nothing waits on them. Rows that
// already bear their new name are skipped.

#include <vector>

#include "operations/operation_record.h"
#include "operations/row_snapshot.h"
#include "operations/target_classifier.h"

namespace kavrin {

class FileSystem;

// Classifies the rows on the disk (classifyTargets) and plans from that.
OperationRecord planSafeRename(const FileSystem& fs, const std::vector<RowPaths>& rows, bool folders);
// The same from a classification already made (of these rows, just now).
OperationRecord planSafeRename(const PassTargets& pass, const std::vector<RowPaths>& rows, bool folders);

}  // namespace kavrin
