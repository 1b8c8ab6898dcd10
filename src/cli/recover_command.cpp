// kavrin-cli recover: what the window offers at its start when an operation
// did not end. The disk tells how far it got; then it is finished through
// the same verified steps, reversed, or left as it is (its record kept).

#include "cli/commands.h"
#include "cli/display_text.h"
#include "cli/exit_status.h"
#include "cli/operation_report.h"
#include "cli/record_listing.h"
#include "indexlist/index_list.h"
#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "operations/operation_texts.h"
#include "operations/progress_reporter.h"
#include "operations/record_lookup.h"
#include "operations/record_writer.h"
#include "platform/posix/posix_terminal.h"

namespace kavrin::cli {
namespace {

RecoverChoice askChoice(Session& session) {
  if (!session.interactive()) return RecoverChoice::Ask;
  switch (session.askLetter("[f]inish it, [r]everse what was done, or [l]eave it as it is (the record is kept)?")) {
    case 'f': return RecoverChoice::Finish;
    case 'r': return RecoverChoice::Reverse;
    default: break;
  }
  return RecoverChoice::Leave;
}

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
  const std::shared_ptr<OperationRecord> record = findInterrupted(session);
  if (!record) {
    if (request.json) session.out("{\"command\": \"recover\", \"interrupted\": null}\n");
    session.note("no operation was left unfinished");
    return kExitDone;
  }
  const std::size_t unknown = probeInterrupted(session.fs, session.records, *record);
  session.note(interruptedText(*record, unknown));
  RecoverChoice choice = request.recover;
  if (choice == RecoverChoice::Ask) choice = askChoice(session);

  RecordedOutcome outcome;
  if (choice == RecoverChoice::Ask) {
    session.note("give --finish, --reverse or --leave to say what to do with it; nothing was changed");
  } else if (choice == RecoverChoice::Leave) {
    closeRecord(session.records, record->id, RecordClosure::Left, u"");
    session.note("left as it is; its record is kept");
  } else {
    const posix::StopSignals signals(session.stop);
    const bool finish = choice == RecoverChoice::Finish;
    session.progress.begin(finish ? "finishing" : "reversing", static_cast<std::int64_t>(record->rows));
    ProgressReporter progress(session.kit, 0);
    IndexList noRows;
    OperationContext context{session.kit, session.fs, noRows, session.stop, progress};
    context.cancel = false;
    outcome = runRecorded(context, session.records, finish ? planFinish(*record) : planUndo(*record), true);
  }
  session.progress.end();
  const OperationKind kind = choice == RecoverChoice::Finish ? record->kind : OperationKind::Undo;
  const std::vector<StepFailure> failures =
      outcome.record ? stepFailures(*outcome.record, kind) : std::vector<StepFailure>();
  if (request.json) {
    std::string json = "{\"command\": \"recover\", \"interrupted\": " + jsonString(record->id) +
                       ", \"operation\": " + jsonString(describeOperation(*record)) + ", \"done_rows\": " +
                       std::to_string(doneRows(*record)) + ", \"rows\": " + std::to_string(record->rows) +
                       ", \"unknown_steps\": " + std::to_string(unknown) + ", \"choice\": \"" +
                       std::string(choiceName(choice)) + "\", \"record\": ";
    json += outcome.record ? jsonString(outcome.record->id) : std::string("null");
    json += ", \"failures\": " + failuresJson(failures) + "}\n";
    session.out(json);
  }
  if (choice == RecoverChoice::Ask) return kExitRowsFailed;
  if (choice == RecoverChoice::Leave) return kExitDone;
  noteOutcome(session, outcome);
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
