#pragma once
// What a command-line program needs of its terminal (a console on Windows):
// whether a standard stream is one, how wide it is, writing text to it, the
// working folder, and turning the requests to stop (Ctrl+C, a closed
// terminal, kill's default) into a flag that a long operation polls, so
// that it stops between two steps and closes its record instead of dying
// in the middle of one. Each platform's services implement it
// (posix/posix_terminal.cpp, win32/win32_terminal.cpp).

#include <atomic>
#include <string_view>

#include "platform/text.h"

namespace kavrin::terminal {

enum class StandardStream { Input, Output, Error };

bool isTerminal(StandardStream stream);

// The columns of the terminal on standard error; 0 when it has none.
int terminalColumns();

// UTF-8 text written to standard output or standard error: as it is on
// Linux; on Windows to a console as UTF-16 through WriteConsoleW, so that
// every name shows whatever the console's code page, and elsewhere (a
// file, a pipe) as the UTF-8 bytes.
void writeText(StandardStream stream, std::string_view utf8);

// The process's working folder; empty when it cannot be read.
Text workingFolder();

// While it lives, the requests to stop set the flag and the process goes
// on; the number of the last one is kept for the exit status. On Linux
// SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C and Ctrl+Break count as
// SIGINT (2) and closing the console as SIGHUP (1), so that the exit
// status is the same. One at a time; the flag must outlive it.
class StopSignals {
 public:
  explicit StopSignals(std::atomic<bool>& flag);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the signal caught, 0 when none was.
  static int caught();
};

}  // namespace kavrin::terminal
