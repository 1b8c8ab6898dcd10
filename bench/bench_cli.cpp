// kavrin-cli as a whole process against the floor of what any renamer must
// do:
//   cli_rename_100k  "kavrin-cli rename -0 --format IMAGE/i" on 100,000
//                    files whose paths come on standard input: start-up,
//                    reading the paths, taking them as rows, the test pass,
//                    the record and the renames. Against cli_rename_floor, a
//                    small C program that only calls renameat2 in a loop on
//                    the same files. Goal at most 1.3.
//   cli_rename_safe_floor_100k  no goal: cli_rename_safe_floor, a C program
//                    doing only what a safe rename must (the paths read, one
//                    listing to test them, each source's identity, the plan
//                    recorded and synced before the first rename, the
//                    no-replace renames, their outcomes recorded in synced
//                    batches), against the same floor: the least
//                    cli_rename_100k can be.
//
// Both run as child processes on fresh files made outside the timed region
// and written back to the disk first; the figure is the processor time the
// child spent (user and kernel, from wait4), since a neighbour's work on a
// shared machine stretches the real time at random. The real time goes
// into the table beside it. The sides run in turns, each keeping its least.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_tools.h"

namespace kavrin {
namespace {

constexpr long kRows = 100'000;
constexpr int kTrials = 5;

std::string scratchRoot;

using bench::exists;
using bench::Folder;
using bench::Trial;

std::string numbered(const char* prefix, long value) { return bench::numbered(prefix, value, 6); }

// The files, and their paths NUL-separated in a file for standard input.
std::string makeFiles(const std::string& folder) {
  std::string input;
  for (const std::string& name : bench::makeFiles(folder, kRows, 0)) {
    input += folder + "/" + name;
    input += '\0';
  }
  const std::string inputPath = folder + ".paths";
  FILE* file = std::fopen(inputPath.c_str(), "wb");
  if (file == nullptr || std::fwrite(input.data(), 1, input.size(), file) != input.size())
    throw std::runtime_error("cannot write " + inputPath);
  std::fclose(file);
  bench::settle(folder);
  return inputPath;
}

// Runs the program with standard input from a file and the state folder
// given, and answers its trial, or nothing when it did not end with 0.
std::optional<Trial> runChild(const std::vector<std::string>& args, const std::string& input,
                              const std::string& state) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0) ::_exit(120);
    ::dup2(in, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    std::vector<char*> argv;
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(121);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  Trial trial;
  trial.realMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  trial.userMs = bench::milliseconds(usage.ru_utime);
  trial.kernelMs = bench::milliseconds(usage.ru_stime);
  trial.seconds = (trial.userMs + trial.kernelMs) / 1e3;
  return trial;
}

enum class Side { Cli, Floor, SafeFloor };

std::vector<std::string> commandLine(Side side, const std::string& folder, const std::string& records) {
  switch (side) {
    case Side::Cli: return {KAVRIN_CLI, "rename", "-0", "--format", "IMAGE/i"};
    case Side::Floor: return {KAVRIN_CLI_FLOOR, folder, std::to_string(kRows)};
    case Side::SafeFloor: break;
  }
  return {KAVRIN_CLI_SAFE_FLOOR, folder, records + "/record"};
}

// One trial of a side: fresh files and a fresh state folder, the program run
// on them, every file at its new name afterwards.
std::optional<Trial> trialOf(Side side) {
  const Folder folder(scratchRoot);
  const Folder records(scratchRoot);
  const std::string input = makeFiles(folder.path());
  const std::vector<std::string> args = commandLine(side, folder.path(), records.path());
  std::optional<Trial> trial = runChild(args, input, records.path());
  ::unlink(input.c_str());
  if (!exists(folder.path() + "/" + numbered("IMAGE", kRows)) || exists(folder.path() + "/" + numbered("DSC", 1)))
    return std::nullopt;
  return trial;
}

// The three programs in turns (leastOfEach), so that a slow spell of the
// machine slows each alike.
void BM_CliRename(benchmark::State& state) {
  const char* wrong = "the program did not rename every file";
  bench::leastOfEach(state, kTrials,
                     {{"cli", wrong, [] { return trialOf(Side::Cli); }},
                      {"floor", wrong, [] { return trialOf(Side::Floor); }},
                      {"safe_floor", wrong, [] { return trialOf(Side::SafeFloor); }}});
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  const std::optional<std::string> root = bench::makeScratchRoot("clibench");
  if (!root) return 1;
  scratchRoot = *root;
  benchmark::RegisterBenchmark("BM_CliRename", BM_CliRename)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  const std::string bm = "BM_CliRename/iterations:1/manual_time#";
  const std::vector<bench::Ratio> ratios = {
      {"cli_rename_100k", bm + "cli_ms", bm + "floor_ms"},
      {"cli_rename_safe_floor_100k", bm + "safe_floor_ms", bm + "floor_ms"},
  };
  const std::vector<std::string> details = {
      "file system: " + bench::fileSystemName(scratchRoot.c_str()) + " (" + scratchRoot + ")",
      "rows: " + std::to_string(kRows) + ", paths on standard input",
      "goal: cli_rename_100k at most 1.3",
      "cli_rename_safe_floor_100k has no goal: plain calls doing what a safe rename must (listing, identities, "
      "synced record, no-replace renames), the least cli_rename_100k can be",
  };
  const int status = bench::runAndPrintRatios(argc, argv, ratios, details);
  bench::removeTree(scratchRoot);
  return status;
}
