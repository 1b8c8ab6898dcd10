#pragma once
// kavrin-cli as a whole: the command line parsed, the command run, its
// output flushed; the exit status. Each platform's entry point (main,
// wmain) hands it the arguments as UTF-8.

namespace kavrin::cli {

int runProgram(int argc, const char* const* argv);

}  // namespace kavrin::cli
