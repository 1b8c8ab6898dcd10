// kavrin-cli: the renames of the Kavrin window from a terminal or a script,
// through the same core (checks, test pass, record, rename, undo, recovery)
// without the window system. The entry point on Linux; Windows has its own
// (win32/wmain.cpp).

#include "cli/program.h"
#include "platform/posix/posix_heap.h"

int main(int argc, char** argv) {
  kavrin::posix::keepFreedMemory();
  return kavrin::cli::runProgram(argc, argv);
}
