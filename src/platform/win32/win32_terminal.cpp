/*
 * Console support for the command-line program: stream tests, width, writing, working folder, and
 * Ctrl+C. StopSignals installs onControl and points the shared stopFlag at the caller's flag. The
 * system then calls onControl on its own thread, which records the signal number in lastSignal and
 * sets the flag for the main loop to poll.
 */
#include "platform/terminal.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_text.h"

namespace kavrin::terminal {
namespace {

constexpr int kInterrupt = 2;  // SIGINT's number
constexpr int kHangUp = 1;     // SIGHUP's number

// Shared between StopSignals and the handler thread; lastSignal is atomic because the handler
// writes it from that other thread.
std::atomic<bool>* stopFlag = nullptr;
std::atomic<int> lastSignal{0};

HANDLE handleOf(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input: return ::GetStdHandle(STD_INPUT_HANDLE);
    case StandardStream::Output: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case StandardStream::Error: break;
  }
  // Error, and any value outside the three, maps to standard error.
  return ::GetStdHandle(STD_ERROR_HANDLE);
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onControl(DWORD event) {
  // Ctrl+C and Ctrl+Break answer 2; every other console event, such as close, logoff or shutdown,
  // answers 1. Returning TRUE marks the event as handled.
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  lastSignal = interrupt ? kInterrupt : kHangUp;
  if (stopFlag != nullptr) stopFlag->store(true);
  return TRUE;
}

}  // namespace

bool isTerminal(StandardStream stream) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so a file or a pipe answers false.
  return ::GetConsoleMode(handleOf(stream), &mode) != 0;
}

int terminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handleOf(StandardStream::Error), &info)) return 0;
  // The width of the visible window, not of the buffer: Left 0 and Right 119 give 120.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void writeText(StandardStream stream, std::string_view utf8) {
  std::FILE* const file = stream == StandardStream::Error ? stderr : stdout;
  if (!isTerminal(stream)) {
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    return;
  }
  std::fflush(file);  // what the C stream holds goes first
  const std::wstring text = win32::wide(fromUtf8(utf8));
  const wchar_t* at = text.c_str();
  std::size_t left = text.size();
  while (left > 0) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
    // A failed or empty write ends the output without reporting anything.
    if (!::WriteConsoleW(handleOf(stream), at, chunk, &put, nullptr) || put == 0) return;
    at += put;
    left -= put;
  }
}

Text workingFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring buffer(size, L'\0');
  const DWORD n = ::GetCurrentDirectoryW(size, buffer.data());
  // The first call gives the size including its zero; an answer of at least that size means the
  // folder changed and grew between the calls, so it reads as empty.
  return n == 0 || n >= size ? Text() : win32::fromWide(std::wstring_view(buffer.data(), n));
}

StopSignals::StopSignals(std::atomic<bool>& flag) {
  stopFlag = &flag;
  // Each StopSignals starts with no signal caught.
  lastSignal = 0;
  ::SetConsoleCtrlHandler(onControl, TRUE);
}

StopSignals::~StopSignals() {
  ::SetConsoleCtrlHandler(onControl, FALSE);
  stopFlag = nullptr;
}

int StopSignals::caught() { return lastSignal; }

}  // namespace kavrin::terminal
