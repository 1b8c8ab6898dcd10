#pragma once
// What a command-line program needs of its terminal: whether a standard
// stream is one, how wide it is, and turning the signals that ask a program
// to stop (Ctrl+C, a closed terminal, kill's default) into a flag that a
// long operation polls, so that it stops between two steps and closes its
// record instead of dying in the middle of one.

#include <atomic>
#include <string_view>

#include "platform/text.h"

namespace kavrin::posix {

enum class StandardStream { Input, Output, Error };

bool isTerminal(StandardStream stream);

// The columns of the terminal on standard error; 0 when it has none.
int terminalColumns();

// The UTF-8 text written to standard output or standard error as it is.
void writeText(StandardStream stream, std::string_view utf8);

// The process's working folder; empty when it cannot be read.
Text workingFolder();

// While it lives, SIGINT, SIGTERM and SIGHUP set the flag and the process
// goes on; the signal last caught is kept for the exit status. One at a
// time. The flag must outlive it.
class StopSignals {
 public:
  explicit StopSignals(std::atomic<bool>& flag);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the signal caught, 0 when none was.
  static int caught();
};

}  // namespace kavrin::posix
