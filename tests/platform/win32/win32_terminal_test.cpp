// Ctrl+C on Windows stops a long operation as SIGINT does on Linux: the
// flag is set, the process goes on, and the number kept is SIGINT's.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "platform/terminal.h"

namespace kavrin {
namespace {

TEST(Win32Terminal, CtrlCSetsTheStopFlagAndIsKeptAsSigint) {
  const bool made = ::AllocConsole();  // none when the process has one already
  std::atomic<bool> stop{false};
  {
    const terminal::StopSignals signals(stop);
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << "no console to send Ctrl+C through here (Wine without a terminal has none)";
    for (int waited = 0; waited < 500 && !stop; ++waited) ::Sleep(10);
    EXPECT_TRUE(stop);
    EXPECT_EQ(terminal::StopSignals::caught(), 2);
  }
  if (made) ::FreeConsole();
}

}  // namespace
}  // namespace kavrin
