#include "operations/recorded_operation.h"

#include <chrono>
#include <unordered_set>

#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "operations/record_writer.h"
#include "operations/step_runner.h"
#include "platform/fs_error.h"

namespace kavrin {
namespace {

// Rows before the first row that still has a pending step (steps need not
// come in row order: a rename in a safe order runs chains and cycles).
std::int32_t rowsTried(const OperationRecord& record) {
  std::uint32_t first = record.rows;
  for (const Step& step : record.steps)
    if (step.state == StepState::Pending && step.row < first) first = step.row;
  return static_cast<std::int32_t>(first);
}

RecordEnd endOf(RunEnd run) {
  switch (run) {
    case RunEnd::Completed: return RecordEnd::Completed;
    case RunEnd::Cancelled: return RecordEnd::Cancelled;
    case RunEnd::RecordFailed: break;
  }
  return RecordEnd::Stopped;
}

}  // namespace

std::vector<RowFailure> failedRows(const OperationRecord& record) {
  std::vector<RowFailure> failures;
  std::unordered_set<std::uint32_t> seen;
  for (const Step& step : record.steps)
    if (step.state == StepState::Failed && seen.insert(step.row).second) failures.push_back({step.row, step.error});
  return failures;
}

RecordedOutcome runRecorded(OperationContext& context, RecordStore& store, OperationRecord plan, bool verifyMoves) {
  return runRecorded(context.fs, store, std::move(plan), verifyMoves, context.cancel, &context.progress);
}

RecordedOutcome runRecorded(FileSystem& fs, RecordStore& store, OperationRecord plan, bool verifyMoves,
                            const std::atomic<bool>& cancel, ProgressReporter* progress,
                            const std::vector<OutcomeNote>& reversedFound) {
  RecordedOutcome outcome;
  RecordWriter writer(store);
  if (plan.startedNs == 0)
    plan.startedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // What could not be read back soundly is never started: its undo and its
  // recovery would have nothing to go by.
  if (!recordIsSound(plan)) {
    outcome.answer = OperationAnswer::NothingDone;
    outcome.message = u"The operation names a path that is not absolute or leads out of its folder, "
                      u"so its record could not be undone or recovered.\nNothing was done.";
    return outcome;
  }
  if (!writer.begin(plan, outcome.message)) {
    outcome.answer = OperationAnswer::NothingDone;
    outcome.message += u"\nNothing was done.";
    return outcome;
  }
  auto record = std::make_shared<OperationRecord>(std::move(plan));
  StepRun run{fs, writer, cancel, progress, verifyMoves};
  const RunEnd how = runSteps(*record, run);
  outcome.unparked = unpark(fs, *record);
  record->end = endOf(how);
  // Until the operation this run finishes or reverses is closed, a kill
  // after this run's record is sealed leaves that operation offered again:
  // everything slow about closing it comes first.
  const std::unique_ptr<RecordFile> reversed =
      record->reverses.empty() ? nullptr : reopenToClose(store, record->reverses);
  const bool ended = how != RunEnd::RecordFailed && writer.end(record->end);
  if (!ended) {
    outcome.answer = OperationAnswer::RecordStopped;
    outcome.message = u"The operation record in " + store.folder() +
                      u" could not be written further, so the operation stopped there.\n"
                      u"The record says what was done; start the program again to finish or reverse it.";
  } else if (how == RunEnd::Cancelled) {
    outcome.answer = OperationAnswer::Cancelled;
  }
  if (!record->reverses.empty()) {
    const RecordClosure closure = record->kind == OperationKind::Undo ? RecordClosure::Undone : RecordClosure::Finished;
    appendClosure(reversed.get(), closure, record->id, reversedFound);
  }
  if (const Text unparked = unparkedText(outcome.unparked); !unparked.empty())
    outcome.message += (outcome.message.empty() ? u"" : u"\n\n") + unparked;
  outcome.failures = failedRows(*record);
  outcome.rowsTried = rowsTried(*record);
  outcome.record = std::move(record);
  return outcome;
}

}  // namespace kavrin
