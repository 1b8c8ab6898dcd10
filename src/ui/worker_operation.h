#pragma once
// The long operations that run on the worker thread, and what the worker
// routine does around each: which controls it disables (the group), the
// status text and what the progress bar counts.

#include <cstdint>

namespace kavrin {

enum WorkerOperation : std::int32_t {
  kNoOperation = -1,
  kRenameOperation = 1,
  kUndoOperation = 2,
  kSaveProjectOperation = 3,
  kLoadProjectOperation = 4,
  kAddSelectedOperation = 6,
  kAddCheckedOperation = 7,
  kAddAllOperation = 8,
  kRemoveDuplicatesOperation = 9,
  // Finishes or reverses an operation that did not end (a crash, a kill).
  kRecoverOperation = 10,
  // Undoes an entry chosen in the history.
  kHistoryUndoOperation = 11,
};

// What the progress bar's range is read from when the operation starts.
// OperationRows: the rows of the record an undo or a recovery works on.
enum class ProgressRange { IndexRows, RenamedToItem, SourceRows, OperationRows, SetByBody };

struct OperationInfo {
  WorkerOperation code;
  int group;                // the argument of setOperationControls
  const char16_t* status;   // status label while it runs (null: the body shows its own)
  ProgressRange range;
};

// The row of code, or nullptr for any other code (which runs nothing).
const OperationInfo* findOperation(std::int32_t code);

}  // namespace kavrin
