#pragma once
// Runs a planned record: writes the record first (nothing is done when it
// cannot be written), carries out its steps, ends and seals the record, and
// closes the record it reverses or finishes. What the rename, the undo and
// recovery share.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "operations/operation_answer.h"
#include "operations/operation_record.h"
#include "operations/record_codec.h"
#include "operations/unparking.h"

namespace kavrin {

struct OperationContext;
class FileSystem;
class ProgressReporter;
class RecordStore;

struct RowFailure {
  std::uint32_t row;
  FsError error;
};

struct RecordedOutcome {
  OperationAnswer answer = OperationAnswer::Done;
  Text message;
  std::shared_ptr<OperationRecord> record;  // with its outcomes; null when it did not start
  std::vector<RowFailure> failures;          // rows with a failed step, each once, with the first reason
  std::int32_t rowsTried = 0;                // rows from the top whose every step was tried
  std::vector<Unparked> unparked;            // entries a failed hop left at a temporary, brought back (message names them)
};

RecordedOutcome runRecorded(OperationContext& context, RecordStore& store, OperationRecord plan, bool verifyMoves);
// The same without a window: for callers that have only the file system and
// the records (the history, the command line). progress may be null.
// A plan that reverses or finishes another record closes that record at
// its end, writing reversedFound (what a recovery found of it) with the
// closure.
RecordedOutcome runRecorded(FileSystem& fs, RecordStore& store, OperationRecord plan, bool verifyMoves,
                            const std::atomic<bool>& cancel, ProgressReporter* progress,
                            const std::vector<OutcomeNote>& reversedFound = {});

// The rows a finished record failed, in the order of their steps.
std::vector<RowFailure> failedRows(const OperationRecord& record);

}  // namespace kavrin
