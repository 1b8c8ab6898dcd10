/*
 * Parses the command line and answers help and version requests itself on standard output.
 * Otherwise it looks up the command's runner in kRunners and calls it with a fresh Session. A
 * BadInput thrown while parsing or while running becomes one line on standard error and
 * kExitBadInput. runProgram wraps all of this in a large stdout buffer and a final flush. A failed
 * flush turns a clean run into kExitRowsFailed.
 */
#include "cli/program.h"

#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/refusal_text.h"
#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

using Runner = int (*)(const Request&, Session&);

struct CommandRunner {
  Command command;
  Runner run;
};

// Copy shares runRename, which tells the two commands apart by request.command.
constexpr CommandRunner kRunners[] = {
    {Command::Preview, runPreview}, {Command::Rename, runRename},   {Command::Copy, runRename},
    {Command::Undo, runUndo},       {Command::History, runHistory}, {Command::Recover, runRecover},
};

// oneLine folds any line breaks in the message, so the refusal stays on the single line after the
// program's name.
void badInput(const BadInput& refusal) {
  const std::string line = "kavrin-cli: " + toUtf8(oneLine(refusal.message)) + "\n";
  terminal::writeText(terminal::StandardStream::Error, line);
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
    // When both are set, version wins over the general help.
    terminal::writeText(terminal::StandardStream::Output, (line.version ? versionText() : generalHelp()));
    return kExitDone;
  }
  if (line.request.help) {
    terminal::writeText(terminal::StandardStream::Output, commandHelp(line.request.command));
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
  // A command that has no runner in kRunners also exits as bad input.
  return kExitBadInput;
}

}  // namespace

int runProgram(int argc, const char* const* argv) {
  // Large writes to a pipe or a file, one at a time; the table of 100,000
  // rows goes out in a few calls.
  static char buffer[1 << 16];
  // Set before run writes anything, because setvbuf may only be called before the first operation
  // on the stream.
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const int status = run(argc, argv);
  // A flush failure only changes a clean run's status; an earlier failure status is kept.
  if (std::fflush(stdout) != 0 && status == kExitDone) return kExitRowsFailed;
  return status;
}

}  // namespace kavrin::cli

