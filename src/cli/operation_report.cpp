/*
 * Turns the outcome of a recorded operation into what an acting command prints and returns:
 * failures per row or per entry inside a copied folder, their JSON, notes on the outcome, and the
 * exit status. Failures are read from the record's steps in their stored order. exitStatusOf reads
 * the signal terminal::StopSignals caught, for an outcome stopped by one.
 */
#include "cli/operation_report.h"

#include <unordered_set>

#include "cli/exit_status.h"
#include "cli/row_output.h"
#include "operations/operation_texts.h"
#include "platform/path.h"
#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

// The entry a step acted on: an absolute path for a move, else one below
// the base.
Text pathOf(const OperationRecord& record, const Step& step) {
  switch (step.kind) {
    // Move and CopyFile keep their absolute source in from; the other kinds name their entry by
    // to, relative to the record's base.
    case StepKind::Move: return step.from;
    case StepKind::CopyFile: return step.from;
    case StepKind::MakeFolder:
    case StepKind::RemoveFile:
    case StepKind::RemoveFolder: break;
  }
  return joinPath(record.base, step.to);
}

}  // namespace

std::vector<StepFailure> stepFailures(const OperationRecord& record, OperationKind kind) {
  std::vector<StepFailure> failures;
  std::unordered_set<std::uint32_t> seen;
  for (const Step& step : record.steps)
    if (step.state == StepState::Failed && seen.insert(step.row).second)
      failures.push_back({step.row, pathOf(record, step), Text(failurePrefix(kind)) + Text(fsErrorText(step.error))});
  return failures;
}

std::vector<StepFailure> innerFailures(const OperationRecord& record, OperationKind kind) {
  std::vector<StepFailure> failures;
  if (record.kind != OperationKind::Copy || !record.folders) return failures;
  // A separator in to marks an entry below a row's top folder; every such failure is listed, not
  // only the first of its row.
  for (const Step& step : record.steps)
    if (step.state == StepState::Failed && lastSeparator(step.to) != TextView::npos)
      failures.push_back({step.row, pathOf(record, step), Text(failurePrefix(kind)) + Text(fsErrorText(step.error))});
  return failures;
}

std::string failuresJson(const std::vector<StepFailure>& failures) {
  std::string out = "[";
  for (std::size_t i = 0; i < failures.size(); ++i) {
    out += (i == 0 ? "\n  " : ",\n  ");
    // Rows are 0-based in the record and printed from 1.
    out += "{\"row\": " + std::to_string(failures[i].row + 1) + ", " + jsonTextField("path", failures[i].path) + ", " +
           jsonTextField("result", failures[i].result) + "}";
  }
  return out + (failures.empty() ? "]" : "\n]");
}

bool stoppedBySignal(const RecordedOutcome& outcome) { return outcome.answer == OperationAnswer::Cancelled; }

void noteOutcome(Session& session, const RecordedOutcome& outcome) {
  if (!outcome.message.empty()) session.note(outcome.message);
  if (stoppedBySignal(outcome))
    session.note("stopped by a signal between two steps; " +
                 (outcome.record ? toUtf8(rowCount(doneRows(*outcome.record))) : std::string("no row")) +
                 " done, and the record says which");
}

int exitStatusOf(const RecordedOutcome& outcome) {
  switch (outcome.answer) {
    case OperationAnswer::Cancelled: {
      const int signal = terminal::StopSignals::caught();
      // An outcome with no caught signal counts as signal 2, so the status is 130, as for Ctrl+C.
      return kExitSignalBase + (signal != 0 ? signal : 2);
    }
    case OperationAnswer::Done: return outcome.failures.empty() ? kExitDone : kExitRowsFailed;
    case OperationAnswer::NothingDone:
    case OperationAnswer::DestinationMissing:
    case OperationAnswer::Refused:
    case OperationAnswer::RecordStopped: break;
  }
  // Any answer other than a Done without failures or a signal gives 1.
  return kExitRowsFailed;
}

}  // namespace kavrin::cli
