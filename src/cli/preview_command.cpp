// kavrin-cli preview: the test pass over the rows, printed; nothing changes.

#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/naming_job.h"
#include "cli/row_output.h"
#include "platform/terminal.h"

namespace kavrin::cli {

// Loads the job and runs the test pass over its rows, then prints every row with its Result,
// either as JSON or as a table.
int runPreview(const Request& request, Session& session) {
  NamingJob job;
  loadJob(request, session, job);
  // The guard is held to the end of the function, so the test pass runs under it. A cancelled pass
  // exits with kExitSignalBase plus the caught signal's number.
  const terminal::StopSignals signals(session.stop);
  const TestPassOutcome outcome = testJob(job, session, false);
  if (outcome.cancelled) {
    session.note("stopped by a signal; nothing was changed");
    return kExitSignalBase + terminal::StopSignals::caught();
  }
  std::vector<RowReport> rows;
  rows.reserve(job.list.size());
  // Each report holds the row's index, the row itself, the Result the test gave it and an empty
  // state.
  for (std::size_t i = 0; i < job.list.size(); ++i) rows.push_back({i, &job.list.row(i), job.list.row(i).Result, {}});
  if (request.json)
    session.out("{\"command\": \"preview\", \"errors\": " + std::to_string(outcome.errors) +
                ", \"rows\": " + rowsJson(rows) + "}\n");
  else
    session.out(rowTable(rows, false));
  if (outcome.errors > 0)
    session.note(std::to_string(outcome.errors) + " of " + std::to_string(rows.size()) +
                 " rows failed the test (see their Result)");
  // Even though every row was printed, any row that failed the test makes the exit status
  // kExitRowsFailed.
  return outcome.errors > 0 ? kExitRowsFailed : kExitDone;
}

}  // namespace kavrin::cli
