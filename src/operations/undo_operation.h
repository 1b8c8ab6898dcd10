#pragma once
// The undo of a recorded rename or copy: its done steps reversed, newest
// first, each only when the disk still shows what the operation made. A
// renamed entry moves back with the rename that never replaces; a copy is
// removed only when it is the file the copy made; a folder the copy made is
// removed only when empty, so a folder merged into keeps the user's files.
// No step follows a symbolic link.

#include <cstdint>
#include <vector>

#include "operations/recorded_operation.h"
#include "operations/row_snapshot.h"

namespace kavrin {

struct OperationContext;
class FileSystem;
class RecordStore;

RecordedOutcome undoOperation(OperationContext& context, RecordStore& store, const OperationRecord& done);

// The undo of an in-place rename known only from rows (a project file
// without a record): each row's renamed entry moved back to its SourcePath
// with the rename that never replaces, so nothing can be lost. Rows that
// read "No Info" are left out; a name that is not one valid name fails.
OperationRecord planUndoFromRows(FileSystem& fs, const std::vector<RowPaths>& rows);

}  // namespace kavrin
