#pragma once
// What a command-line program needs of its console, as posix_terminal.h
// gives it on Linux: whether a standard stream is a console, how wide it
// is, writing text to it, and Ctrl+C (Ctrl+Break, closing the console)
// turned into a flag that a long operation polls.

#include <atomic>
#include <string_view>

#include "platform/text.h"

namespace kavrin::win32 {

enum class StandardStream { Input, Output, Error };

bool isTerminal(StandardStream stream);

// The columns of the console on standard error; 0 when it has none.
int terminalColumns();

// UTF-8 text written to the stream: to a console as UTF-16 through
// WriteConsoleW, so that every name shows whatever the console's code page;
// elsewhere (a file, a pipe) as the UTF-8 bytes. Output or Error only.
void writeText(StandardStream stream, std::string_view utf8);

// The process's working folder; empty when it cannot be read.
Text workingFolder();

// While it lives, Ctrl+C and Ctrl+Break set the flag and the process goes
// on; caught() then answers 2, the number SIGINT has on Linux, so that the
// exit status is the same. Closing the console answers 1 (SIGHUP's). One at
// a time; the flag must outlive it.
class StopSignals {
 public:
  explicit StopSignals(std::atomic<bool>& flag);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static int caught();
};

}  // namespace kavrin::win32
