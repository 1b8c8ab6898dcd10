// kavrin-cli recover: what the window offers at its start when an operation
// did not end. The disk tells how far it got; then it is finished through
// the same verified steps, reversed, or left as it is (its record kept).

#include "cli/commands.h"
#include "cli/display_text.h"
#include "cli/exit_status.h"
#include "cli/operation_report.h"
#include "cli/record_listing.h"
#include "operations/operation_texts.h"
#include "operations/progress_reporter.h"
#include "operations/record_lookup.h"
#include "operations/recovery.h"
#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

// With no terminal to ask, the choice stays Ask, and runRecover then exits with kExitRowsFailed,
// having changed nothing. Any letter other than f or r means Leave.
RecoverChoice askChoice(Session& session) {
  if (!session.interactive()) return RecoverChoice::Ask;
  switch (session.askLetter("[f]inish it, [r]everse what was done, or [l]eave it as it is (the record is kept)?")) {
    case 'f': return RecoverChoice::Finish;
    case 'r': return RecoverChoice::Reverse;
    default: break;
  }
  return RecoverChoice::Leave;
}

// These are the names written to the JSON "choice" field; Ask is written as "none".
std::string_view choiceName(RecoverChoice choice) {
  switch (choice) {
    case RecoverChoice::Finish: return "finish";
    case RecoverChoice::Reverse: return "reverse";
    case RecoverChoice::Leave: return "leave";
    case RecoverChoice::Ask: break;
  }
  return "none";
}

}  // namespace

int runRecover(const Request& request, Session& session) {
  // Each record the search cannot read is noted with the records folder, its id and the reason,
  // and is then left alone.
  RecoverySearch search = takeRecovery(session.records, [&](TextView id, TextView why) {
    session.note(unreadableRecordText(session.records.folder(), id, why));
  });
  if (!search.recovery) {
    // When the search names a held record, its id and holder are reported, in JSON as well when
    // asked, and nothing is tried.
    if (!search.heldId.empty()) {
      if (request.json)
        session.out("{\"command\": \"recover\", \"interrupted\": " + jsonString(search.heldId) +
                    ", \"held_by\": " + jsonString(search.heldBy) + "}\n");
      session.note(heldText(search.heldId, search.heldBy));
      return kExitRowsFailed;
    }
    // What another program is still doing is not unfinished.
    if (const std::optional<Text> running = runningOperation(session)) {
      if (request.json) session.out("{\"command\": \"recover\", \"running\": " + jsonString(*running) + "}\n");
      session.note(u"another operation is running (record " + *running + u"); recover once it has ended");
      return kExitRowsFailed;
    }
    if (request.json) session.out("{\"command\": \"recover\", \"interrupted\": null}\n");
    Text unreadable;
    // lastUndoable fills unreadable. A non-empty text turns this "nothing unfinished" answer into
    // kExitRowsFailed.
    lastUndoable(session.records, unreadable);
    session.note("no operation was left unfinished" +
                 (unreadable.empty() ? std::string() : "; " + toUtf8(unreadable)));
    return unreadable.empty() ? kExitDone : kExitRowsFailed;
  }
  Recovery& recovery = *search.recovery;
  const std::shared_ptr<OperationRecord> record = recovery.operation;
  // The disk is probed to tell how far the operation got; unknown goes into the note and into the
  // JSON "unknown_steps" field.
  const std::size_t unknown = probeRecovery(session.fs, recovery);
  session.note(interruptedText(*record, unknown));
  // A choice given as an option wins; the terminal is asked only when none was given.
  RecoverChoice choice = request.recover;
  if (choice == RecoverChoice::Ask) choice = askChoice(session);

  RecordedOutcome outcome;
  if (choice == RecoverChoice::Ask) {
    session.note("give --finish, --reverse or --leave to say what to do with it; nothing was changed");
  } else if (choice == RecoverChoice::Leave) {
    // Leaving changes no steps, but the entries leaveRecovery unparks are still noted and
    // reported.
    outcome.unparked = leaveRecovery(session.fs, session.records, recovery);
    if (const Text unparked = unparkedText(outcome.unparked); !unparked.empty()) session.note(unparked);
    session.note("left as it is; its record is kept");
  } else {
    // The signal guard and the progress bar are set up only for finish and reverse.
    const terminal::StopSignals signals(session.stop);
    const bool finish = choice == RecoverChoice::Finish;
    session.progress.begin(finish ? "finishing" : "reversing", static_cast<std::int64_t>(record->rows));
    ProgressReporter progress([&session](int position) { session.progress.show(position); });
    // Clearing stop here means only a signal caught during this run can halt it.
    session.stop = false;
    outcome = runRecovery(session.fs, session.records, recovery, finish, session.stop, &progress);
  }
  // Runs on every branch; where begin was never called, end erases nothing.
  session.progress.end();
  // Failures are judged by the record's own kind when finishing, and as an undo when reversing or
  // leaving.
  const OperationKind kind = choice == RecoverChoice::Finish ? record->kind : OperationKind::Undo;
  // When no new record was written, as with Ask or Leave, the failure list is empty.
  const std::vector<StepFailure> failures =
      outcome.record ? stepFailures(*outcome.record, kind) : std::vector<StepFailure>();
  if (request.json) {
    std::string json = "{\"command\": \"recover\", \"interrupted\": " + jsonString(record->id) +
                       ", \"operation\": " + jsonString(describeOperation(*record)) + ", \"done_rows\": " +
                       std::to_string(doneRows(*record)) + ", \"rows\": " + std::to_string(record->rows) +
                       ", \"unknown_steps\": " + std::to_string(unknown) + ", \"choice\": \"" +
                       std::string(choiceName(choice)) + "\", \"record\": ";
    // The record written by this recovery, which is separate from the interrupted record's id.
    json += outcome.record ? jsonString(outcome.record->id) : std::string("null");
    json += ", \"failures\": " + failuresJson(failures) + ", \"unparked\": [";
    for (std::size_t i = 0; i < outcome.unparked.size(); ++i) {
      const Unparked& entry = outcome.unparked[i];
      // An entry whose to is empty is written as null.
      json += (i ? ", " : "") + std::string("{\"from\": ") + jsonString(entry.from) +
              ", \"to\": " + (entry.to.empty() ? std::string("null") : jsonString(entry.to)) + "}";
    }
    json += "]}\n";
    session.out(json);
  }
  // Ask and Leave return before the outcome and failure notes; only Ask counts as rows failed.
  if (choice == RecoverChoice::Ask) return kExitRowsFailed;
  if (choice == RecoverChoice::Leave) return kExitDone;
  noteOutcome(session, outcome);
  // Notes number rows from 1, so failure.row 0 is printed as "row 1".
  for (const StepFailure& failure : failures)
    session.note("row " + std::to_string(failure.row + 1) + ": " + forTerminal(failure.path) + ": " +
                 forTerminal(failure.result));
  if (outcome.record)
    session.note(std::string(choice == RecoverChoice::Finish ? "finished" : "reversed") + ": " +
                 toUtf8(describeOperation(*record)) +
                 (failures.empty() ? "" : "; " + toUtf8(failureCount(failures.size(), kind))));
  return exitStatusOf(outcome);
}

}  // namespace kavrin::cli
