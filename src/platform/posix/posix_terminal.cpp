#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kavrin::terminal {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set before the handlers go in and cleared after they are out; a handler
// only reads it. A lock-free atomic may be written from a handler.
std::atomic<bool>* stopFlag = nullptr;
volatile std::sig_atomic_t lastSignal = 0;
struct sigaction saved[std::size(kSignals)];

extern "C" void onStopSignal(int signal) {
  lastSignal = signal;
  if (stopFlag != nullptr) stopFlag->store(true, std::memory_order_relaxed);
}

static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

bool isTerminal(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input: return ::isatty(STDIN_FILENO) == 1;
    case StandardStream::Output: return ::isatty(STDOUT_FILENO) == 1;
    case StandardStream::Error: break;
  }
  return ::isatty(STDERR_FILENO) == 1;
}

int terminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void writeText(StandardStream stream, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stream == StandardStream::Error ? stderr : stdout);
}

Text workingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? Text() : fromNative(folder.native());
}

StopSignals::StopSignals(std::atomic<bool>& flag) {
  stopFlag = &flag;
  lastSignal = 0;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on: the flag is all a signal changes.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &saved[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &saved[i], nullptr);
  stopFlag = nullptr;
}

int StopSignals::caught() { return lastSignal; }

}  // namespace kavrin::terminal
