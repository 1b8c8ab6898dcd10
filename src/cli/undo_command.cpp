// kavrin-cli undo: the undo of the last operation, from its record, as the
// window's "Undo" does after a start: an operation that did not end comes
// first (recover), and only the newest operation can be undone.

#include "cli/commands.h"
#include "cli/display_text.h"
#include "cli/exit_status.h"
#include "cli/operation_report.h"
#include "cli/record_listing.h"
#include "indexlist/index_list.h"
#include "operations/operation_context.h"
#include "operations/operation_history.h"
#include "operations/operation_texts.h"
#include "operations/progress_reporter.h"
#include "operations/record_lookup.h"
#include "operations/record_reading.h"
#include "operations/undo_operation.h"
#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

// What an undo did: the rows it could not undo, listed, and the status.
// what: the undone operation in words.
int reportUndo(const Request& request, Session& session, TextView undone, TextView what,
               const RecordedOutcome& outcome) {
  // Without a record there are no steps to read, so the list is empty.
  const std::vector<StepFailure> failures =
      outcome.record ? stepFailures(*outcome.record, OperationKind::Undo) : std::vector<StepFailure>();
  if (request.json) {
    // The JSON object goes to standard output before the notes are written to standard error;
    // "record" is null when the undo left no record.
    std::string json = "{\"command\": \"undo\", \"undoes\": " + jsonString(undone) +
                       ", \"operation\": " + jsonString(what) + ", \"record\": ";
    json += outcome.record ? jsonString(outcome.record->id) : std::string("null");
    json += ", \"stopped\": " + std::string(stoppedBySignal(outcome) ? "true" : "false");
    json += ", \"failures\": " + failuresJson(failures) + "}\n";
    session.out(json);
  }
  noteOutcome(session, outcome);
  for (const StepFailure& failure : failures)
    session.note("row " + std::to_string(failure.row + 1) + ": " + forTerminal(failure.path) + ": " +
                 forTerminal(failure.result));
  if (outcome.record) {
    // The summary counts the rows now undone and, only when some failed, the failures.
    session.note("undid " + toUtf8(what) + ": " + toUtf8(rowCount(doneRows(*outcome.record))) + " undone" +
                 (failures.empty() ? "" : ", " + toUtf8(failureCount(failures.size(), OperationKind::Undo))));
  }
  return exitStatusOf(outcome);
}

// The undo of an operation of the history, when everything it did still
// stands as it left it.
int undoRecord(const Request& request, Session& session, TextView id) {
  HistoryUndo undo;
  {
    // The braces limit the stop-signal guard and the reporter to the undo itself, and the progress
    // line is ended after them.
    const terminal::StopSignals signals(session.stop);
    // The total is 0 because the row count is not known before the history undo reads the record.
    session.progress.begin("undoing", 0);
    ProgressReporter progress([&session](int position) { session.progress.show(position); });
    undo = undoFromHistory(session.fs, session.records, id, session.stop, &progress);
  }
  session.progress.end();
  const RecordedOutcome& outcome = undo.outcome;
  // A refusal means nothing was undone; each blocker that stands in the way is noted, and the run
  // fails.
  if (!undo.refusal.empty()) {
    session.note(undo.refusal);
    for (const HistoryBlocker& blocker : undo.blockers) session.note(historyBlockerText(blocker));
    if (request.json)
      session.out("{\"command\": \"undo\", \"undoes\": " + jsonString(id) + ", \"refused\": " +
                  jsonString(undo.refusal) + "}\n");
    return kExitRowsFailed;
  }
  Text why;
  // The record is read again only to describe the operation; when it cannot be read, the id itself
  // serves as the description and why is not shown.
  const std::shared_ptr<OperationRecord> record = readSoundRecord(session.records, id, why);
  return reportUndo(request, session, id, record ? describeOperation(*record) : Text(id), outcome);
}

}  // namespace

int runUndo(const Request& request, Session& session) {
  // The last operation is not the last while another one is being made.
  if (const std::optional<Text> running = runningOperation(session)) {
    session.note(u"another operation is running (record " + *running + u"); undo once it has ended");
    return kExitRowsFailed;
  }
  // An interrupted operation blocks every undo until recover has dealt with it.
  if (const std::shared_ptr<OperationRecord> interrupted = findInterrupted(session)) {
    session.note(u"an operation did not end: " + describeOperation(*interrupted) + u" (record " + interrupted->id +
                 u"); run kavrin-cli recover first");
    return kExitRowsFailed;
  }
  // With --record the history path takes over, and the search for the last undoable operation is
  // skipped.
  if (request.record) return undoRecord(request, session, *request.record);
  Text unreadable;
  const std::shared_ptr<OperationRecord> last = lastUndoable(session.records, unreadable);
  // A non-empty unreadable means the records could not be read, which is reported apart from there
  // being nothing to undo.
  if (!unreadable.empty()) {
    session.note(u"nothing was undone: " + unreadable);
    return kExitRowsFailed;
  }
  // A last operation whose steps are all undone already counts as nothing to undo.
  if (!last || !hasDoneSteps(*last)) {
    session.note(
        "there is nothing to undo: the last operation was undone already, or there is none (kavrin-cli history "
        "lists the operations that kavrin-cli undo --record ID can still undo)");
    return kExitRowsFailed;
  }
  const Text what = describeOperation(*last);
  RecordedOutcome outcome;
  {
    const terminal::StopSignals signals(session.stop);
    // The progress total is the number of rows the operation completed, one step each.
    session.progress.begin("undoing", static_cast<std::int64_t>(doneRows(*last)));
    ProgressReporter progress([&session](int position) { session.progress.show(position); });
    // The command line keeps no rows, so the context gets an empty list.
    IndexList noRows;
    OperationContext context{Session::runHere, session.fs, noRows, session.stop, progress};
    outcome = undoOperation(context, session.records, *last);
  }
  session.progress.end();
  // Replaces the operation's own message for a missing destination with one that says nothing
  // changed.
  if (outcome.answer == OperationAnswer::DestinationMissing)
    outcome.message = u"Destination path not found! Nothing was undone.";
  return reportUndo(request, session, last->id, what, outcome);
}

}  // namespace kavrin::cli
