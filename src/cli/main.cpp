// kavrin-cli: the renames of the Kavrin window from a terminal or a script,
// through the same core (checks, test pass, record, rename, undo, recovery)
// without the window system.

#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/refusal_text.h"
#include "platform/posix/posix_heap.h"

namespace kavrin::cli {
namespace {

using Runner = int (*)(const Request&, Session&);

struct CommandRunner {
  Command command;
  Runner run;
};

constexpr CommandRunner kRunners[] = {
    {Command::Preview, runPreview}, {Command::Rename, runRename},   {Command::Copy, runRename},
    {Command::Undo, runUndo},       {Command::History, runHistory}, {Command::Recover, runRecover},
};

void badInput(const BadInput& refusal) {
  const std::string line = "kavrin-cli: " + toUtf8(oneLine(refusal.message)) + "\n";
  std::fputs(line.c_str(), stderr);
}

int run(int argc, const char* const* argv) {
  ParsedLine line;
  try {
    line = parseCommandLine(argc, argv);
  } catch (const BadInput& refusal) {
    badInput(refusal);
    return kExitBadInput;
  }
  if (line.generalHelp || line.version) {
    std::fputs((line.version ? versionText() : generalHelp()).c_str(), stdout);
    return kExitDone;
  }
  if (line.request.help) {
    std::fputs(commandHelp(line.request.command).c_str(), stdout);
    return kExitDone;
  }
  Session session;
  try {
    for (const CommandRunner& runner : kRunners)
      if (runner.command == line.request.command) return runner.run(line.request, session);
  } catch (const BadInput& refusal) {
    badInput(refusal);
    return kExitBadInput;
  }
  return kExitBadInput;
}

}  // namespace
}  // namespace kavrin::cli

int main(int argc, char** argv) {
  kavrin::posix::keepFreedMemory();
  // Large writes to a pipe or a file, one at a time; the table of 100,000
  // rows goes out in a few calls.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const int status = kavrin::cli::run(argc, argv);
  if (std::fflush(stdout) != 0 && status == kavrin::cli::kExitDone) return kavrin::cli::kExitRowsFailed;
  return status;
}
