#pragma once
// The records an operation starts from: the plan of a rename or a copy made
// from the rows, the undo of a record, and a recovery's view of an
// interrupted record. Planning looks at the disk (the identity of every
// source, what stands in the destination) but changes nothing.

#include <atomic>
#include <optional>
#include <vector>

#include "operations/operation_record.h"
#include "operations/row_snapshot.h"

namespace kavrin {

class FileSystem;

// Every row renamed in place to its Preview name in its own folder. A row
// whose name is not one valid name, or whose source is gone, is planned as
// failed (nothing will be done for it).
OperationRecord planRename(FileSystem& fs, std::vector<RowPaths> rows, bool folders);

// Adds the move of step (a Move from one name to another in one folder) as
// two hops through a temporary name in that folder: how a change of case
// alone is made on a folder that ignores case, where a lookup of the new
// spelling finds the entry itself and a rename to it may do nothing.
void moveThroughTemporary(OperationRecord& record, Step step);

// Every row copied into destination under its Preview name; a folder row as
// its whole tree, one step per folder and per file, walked without
// following links. A folder that stands at a target already is merged into
// (its step is skipped, never claimed); a file or link in the way fails its
// step. Answers nothing when cancelled while walking.
std::optional<OperationRecord> planCopy(FileSystem& fs, const std::vector<RowPaths>& rows, bool folders,
                                        TextView destination, const std::atomic<bool>& cancel);

// The undo of record: every done step reversed, newest first.
OperationRecord planUndo(const OperationRecord& record);

// Resolves every pending step of an interrupted record from the disk: done
// when the disk shows its result, pending when it shows the step undone, and
// failed (Changed) when it shows neither. Temporaries a copy left are
// removed. Answers how many steps could not be told.
std::size_t probeRecord(FileSystem& fs, OperationRecord& record);

// A record that finishes a probed one: the same steps with their states, so
// that its own undo reverses the whole operation.
OperationRecord planFinish(const OperationRecord& probed);

// Whether the steps only reach where their kind may: moves within one
// folder, copies and removals strictly below the base, temporaries named as
// ours. A record that fails this is never acted on.
bool recordIsSound(const OperationRecord& record);

}  // namespace kavrin
