// kavrin-cli rename and copy: the test pass, the question the window asks
// when rows failed it (an option here, or a question on the terminal),
// then the window's own rename operation with its record.

#include <algorithm>
#include <vector>

#include "cli/commands.h"
#include "cli/display_text.h"
#include "cli/exit_status.h"
#include "cli/naming_job.h"
#include "cli/operation_report.h"
#include "cli/record_listing.h"
#include "cli/row_output.h"
#include "operations/held_rows.h"
#include "operations/operation_context.h"
#include "operations/operation_texts.h"
#include "operations/progress_reporter.h"
#include "operations/rename_operation.h"
#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

constexpr std::string_view kDone = "done";
constexpr std::string_view kFailed = "failed";
constexpr std::string_view kSkipped = "skipped";
constexpr std::string_view kNotTried = "not tried";

// Whether a row goes on: it passed the test, or in a safe order it is held
// up only by other rows of the list.
bool passed(const IndexItem& row, bool safeOrder) {
  return row.Result == kResultOk || (safeOrder && isHeldByRowsResult(row.Result));
}

std::vector<RowReport> failedTests(const IndexList& list) {
  std::vector<RowReport> rows;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!passed(list.row(i), false)) rows.push_back({i, &list.row(i), list.row(i).Result, kNotTried});
  return rows;
}

std::string rowsText(std::size_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

// Rows held up only by other rows of the list go through when the whole
// list is renamed in a safe order: as --safe-order or the terminal's answer
// says, as the window asks before its usual question.
bool chooseSafeOrder(const Request& request, Session& session, const NamingJob& job) {
  if (job.heldByRows == 0) return false;
  if (request.safeOrder) return true;
  if (request.yes || request.skipErrors || !session.interactive()) return false;
  terminal::writeText(terminal::StandardStream::Error, rowTable(failedTests(job.list), false));
  return session.ask(rowsText(job.heldByRows) + (job.heldByRows == 1 ? " is" : " are") +
                     " held up only by other rows of the list. Rename the whole list in a safe order (rows whose "
                     "new name anything else takes still fail)?");
}

// Whether to go on when rows failed the test: what the options say, else
// the terminal's answer. The failed rows are shown first.
bool goOnWithErrors(const Request& request, Session& session, const NamingJob& job, std::int32_t errors,
                    std::string_view verb) {
  if (request.yes || request.skipErrors) return true;
  const std::vector<RowReport> failed = failedTests(job.list);
  terminal::writeText(terminal::StandardStream::Error, rowTable(failed, false));
  const std::string found = "the test found " + std::to_string(errors) + (errors == 1 ? " error" : " errors");
  if (session.interactive()) return session.ask(found + "; " + std::string(verb) + " the other rows and try these?");
  std::string text = found + " (listed above); nothing was " + std::string(verb == "copy" ? "copied" : "renamed") +
                     ". Give --yes to try every row, or --skip-errors to leave these out";
  if (job.heldByRows > 0)
    text += "; with --safe-order, the rows held up only by other rows of the list (" + std::to_string(job.heldByRows) +
            ") go through";
  session.note(text);
  return false;
}

// The rows left out with --skip-errors; origin gets the place in the whole
// list of each row the operation is given. Answers whether any was left out.
bool leaveOutFailed(const Request& request, bool safeOrder, const IndexList& all, std::vector<std::size_t>& origin) {
  for (std::size_t i = 0; i < all.size(); ++i)
    if (!request.skipErrors || passed(all.row(i), safeOrder)) origin.push_back(i);
  return origin.size() != all.size();
}

// The rows the operation is given, when some were left out.
void copyRows(const IndexList& all, const std::vector<std::size_t>& origin, IndexList& chosen) {
  std::vector<IndexItem> rows;
  rows.reserve(origin.size());
  for (const std::size_t i : origin) rows.push_back(all.row(i));
  chosen.insertRows(0, std::move(rows));
}

struct RowOutcome {
  std::string_view state = kSkipped;
  Text failure;  // the Result of a step that failed; else the row's own Result stands
};

// What became of every row of the whole list.
std::vector<RowOutcome> rowOutcomes(const IndexList& all, const std::vector<std::size_t>& origin,
                                    const RecordedOutcome& outcome, OperationKind kind) {
  std::vector<RowOutcome> rows(all.size());
  for (const std::size_t i : origin) rows[i].state = outcome.record ? kDone : kNotTried;
  if (!outcome.record) return rows;
  for (const Step& step : outcome.record->steps) {
    RowOutcome& row = rows[origin[step.row]];
    if (row.state == kFailed) continue;
    if (step.state == StepState::Failed) {
      row.state = kFailed;
      row.failure = Text(failurePrefix(kind)) + Text(fsErrorText(step.error));
    } else if (step.state == StepState::Pending) {
      row.state = kNotTried;
    }
  }
  return rows;
}

// Row i's Result after the operation (the list's carries the safe order's marks).
const Text& resultOf(const IndexList& all, const std::vector<RowOutcome>& rows, std::size_t i) {
  return rows[i].failure.empty() ? all.row(i).Result : rows[i].failure;
}

std::string summary(const std::vector<RowOutcome>& rows, const RecordedOutcome& outcome, bool copy,
                    TextView destination) {
  std::size_t done = 0;
  for (const RowOutcome& row : rows) done += row.state == kDone ? 1 : 0;
  std::string text = std::string(copy ? "copied " : "renamed ") + std::to_string(done) + " of " +
                     std::to_string(rows.size()) + (rows.size() == 1 ? " row" : " rows");
  if (copy) text += " into " + forTerminal(destination);
  // A record that could not be written to its end is for a recovery, not an undo.
  if (outcome.record && done > 0 && outcome.answer != OperationAnswer::RecordStopped)
    text += "; kavrin-cli undo reverses it";
  return text;
}

}  // namespace

int runRename(const Request& request, Session& session) {
  const bool copy = request.command == Command::Copy;
  const std::string_view verb = copy ? "copy" : "rename";
  NamingJob job;
  loadJob(request, session, job);
  const terminal::StopSignals signals(session.stop);
  const TestPassOutcome tested = testJob(job, session, true);
  if (tested.cancelled || session.stop) {
    session.note("stopped by a signal; nothing was changed");
    return kExitSignalBase + terminal::StopSignals::caught();
  }
  const bool safeOrder = chooseSafeOrder(request, session, job);
  // In a safe order the window asks nothing more, whatever else failed.
  if (tested.errors > 0 && !safeOrder && !goOnWithErrors(request, session, job, tested.errors, verb)) {
    if (request.json) {
      const std::vector<RowReport> failed = failedTests(job.list);
      session.out("{\"command\": \"" + std::string(verb) + "\", \"refused\": true, \"errors\": " +
                  std::to_string(tested.errors) + ", \"rows\": " + rowsJson(failed) + "}\n");
    }
    return kExitRowsFailed;
  }

  std::vector<std::size_t> origin;
  IndexList fewer;
  if (leaveOutFailed(request, safeOrder, job.list, origin)) copyRows(job.list, origin, fewer);
  IndexList& chosen = origin.size() == job.list.size() ? job.list : fewer;
  RecordedOutcome outcome;
  if (!chosen.empty()) {
    session.progress.begin(copy ? "copying" : "renaming", static_cast<std::int64_t>(chosen.size()));
    ProgressReporter progress([&session](int position) { session.progress.show(position); });
    OperationContext context{Session::runHere, session.fs, chosen, session.stop, progress};
    RenameSetup setup{job.settings.files(), job.destinationMode, job.destination};
    setup.safeOrder = safeOrder;
    outcome = renameOperation(context, session.records, setup);
  }
  session.progress.end();
  if (outcome.record) {
    if (safeOrder) {
      markSafeOrderDone(chosen, *outcome.record);
      if (&chosen != &job.list)
        for (std::size_t i = 0; i < origin.size(); ++i)
          job.list.setText(origin[i], IndexColumn::Result, chosen.row(i).Result);
    }
    pruneRecords(session, outcome.record->id);
  }
  if (outcome.answer == OperationAnswer::DestinationMissing && !chosen.empty())
    outcome.message = u"Destination path not found!";  // it went away after the test

  const OperationKind kind = copy ? OperationKind::Copy : OperationKind::Rename;
  const std::vector<RowOutcome> rows = rowOutcomes(job.list, origin, outcome, kind);
  const bool anyLeft = std::any_of(rows.begin(), rows.end(), [](const RowOutcome& row) { return row.state != kDone; });
  std::vector<StepFailure> inside = outcome.record ? innerFailures(*outcome.record, kind) : std::vector<StepFailure>();
  for (StepFailure& failure : inside) failure.row = static_cast<std::uint32_t>(origin[failure.row]);
  // Every row is reported only where the output shows every row.
  std::vector<RowReport> reports;
  if (request.json || request.verbose) {
    reports.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      reports.push_back({i, &job.list.row(i), resultOf(job.list, rows, i), rows[i].state});
  }
  if (request.json) {
    std::string json = "{\"command\": \"" + std::string(verb) + "\", \"record\": ";
    json += outcome.record ? jsonString(outcome.record->id) : std::string("null");
    json += ", \"stopped\": " + std::string(stoppedBySignal(outcome) ? "true" : "false");
    json += ", \"rows\": " + rowsJson(reports) + ", \"failures_inside\": " + failuresJson(inside) + "}\n";
    session.out(json);
  } else if (request.verbose) {
    session.out(rowTable(reports, true));
  }
  noteOutcome(session, outcome);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].state != kFailed && rows[i].state != kSkipped) continue;
    const IndexItem& item = job.list.row(i);
    session.note("row " + std::to_string(i + 1) + ": " + forTerminal(item.OldName) + " -> " +
                 forTerminal(item.Preview) + ": " + forTerminal(resultOf(job.list, rows, i)));
    for (const StepFailure& failure : inside)
      if (failure.row == i) session.note("  " + forTerminal(failure.path) + ": " + forTerminal(failure.result));
  }
  session.note(summary(rows, outcome, copy, job.destination));
  const int status = exitStatusOf(outcome);
  return status == kExitDone && anyLeft ? kExitRowsFailed : status;
}

}  // namespace kavrin::cli
