// Renumbering in a new order:
//   renumber_reverse_100k  100,000 numbered files renamed in reverse order
//                          (every row a member of a swap) by the rename in a
//                          safe order: the rows classified on the disk, the
//                          order planned, the record written and synced, each
//                          cycle broken through a temporary name. Against a
//                          plain loop that does the same renames through
//                          temporary names (every file to a temporary, then
//                          every temporary to its new name). Goal at most 1.3.
//
// Files are made outside the timed region and written back to the disk
// first; before a timed run both sides look up every source and target once
// (as the test pass does just before the rename starts), so the kernel's
// name cache is in the same state for both. The figure is the processor
// time of the process (user and kernel), the least of several runs each on
// fresh files; the real time goes beside it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_tools.h"
#include "operations/recorded_operation.h"
#include "operations/safe_order.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"

namespace kavrin {
namespace {

constexpr std::int64_t kRows = 100'000;
constexpr int kTrials = 5;

std::string scratchRoot;

using bench::Folder;
using bench::leastOf;
using bench::Stopwatch;
using bench::Trial;

std::string numbered(std::int64_t i) { return bench::numbered("IMG", i, 6); }

// IMG000001.jpg... each holding its own number, written back to the disk.
void makeFiles(const std::string& folder, std::int64_t count) {
  for (std::int64_t i = 1; i <= count; ++i) bench::writeNewFile(folder + "/" + numbered(i), std::to_string(i));
  bench::settle(folder);
}

// Row k holds file n-k and is named k: the list reversed.
std::string sourceOf(std::int64_t k, std::int64_t n) { return numbered(n - k); }
std::string targetOf(std::int64_t k) { return numbered(k + 1); }

void lookUpAll(const std::string& folder, std::int64_t n) {
  struct stat st {};
  for (std::int64_t k = 0; k < n; ++k) {
    ::lstat((folder + "/" + sourceOf(k, n)).c_str(), &st);
    ::lstat((folder + "/" + targetOf(k)).c_str(), &st);
  }
}

// Every file holds the number of its row's source again: reversed.
bool reversed(const std::string& folder, std::int64_t n) {
  for (std::int64_t k : {std::int64_t{0}, n / 3, n - 1}) {
    char bytes[32] = {};
    const int fd = ::open((folder + "/" + targetOf(k)).c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = fd < 0 ? -1 : ::read(fd, bytes, sizeof bytes - 1);
    if (fd >= 0) ::close(fd);
    if (got <= 0 || std::string(bytes) != std::to_string(n - k)) return false;
  }
  return true;
}

void BM_RenumberKavrin(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  leastOf(state, kTrials, "the rename in a safe order left rows undone", [&]() -> std::optional<Trial> {
    const Folder folder(scratchRoot);
    const Folder records(scratchRoot);
    makeFiles(folder.path(), n);
    std::vector<RowPaths> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k)
      rows.push_back({fromNative(folder.path() + "/" + sourceOf(k, n)), fromNative(targetOf(k))});
    lookUpAll(folder.path(), n);
    PosixFileSystem fs;
    PosixRecordStore store(fromNative(records.path()));
    std::atomic<bool> cancel{false};

    const Stopwatch watch;
    const RecordedOutcome done = runRecorded(fs, store, planSafeRename(fs, rows, false), false, cancel, nullptr);
    const Trial trial = watch.stop();
    const bool whole = done.answer == OperationAnswer::Done && done.failures.empty() && reversed(folder.path(), n);
    return whole ? std::optional(trial) : std::nullopt;
  });
}

void BM_RenumberBaseline(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  leastOf(state, kTrials, "the plain renames failed", [&]() -> std::optional<Trial> {
    const Folder folder(scratchRoot);
    makeFiles(folder.path(), n);
    std::vector<std::string> sources, temporaries, targets;
    for (std::int64_t k = 0; k < n; ++k) {
      sources.push_back(folder.path() + "/" + sourceOf(k, n));
      temporaries.push_back(folder.path() + "/.tmp-" + std::to_string(k));
      targets.push_back(folder.path() + "/" + targetOf(k));
    }
    lookUpAll(folder.path(), n);
    std::int64_t failures = 0;

    const Stopwatch watch;
    for (std::size_t k = 0; k < sources.size(); ++k)
      if (::renameat2(AT_FDCWD, sources[k].c_str(), AT_FDCWD, temporaries[k].c_str(), RENAME_NOREPLACE) != 0)
        ++failures;
    for (std::size_t k = 0; k < sources.size(); ++k)
      if (::renameat2(AT_FDCWD, temporaries[k].c_str(), AT_FDCWD, targets[k].c_str(), RENAME_NOREPLACE) != 0)
        ++failures;
    const Trial trial = watch.stop();
    return failures == 0 && reversed(folder.path(), n) ? std::optional(trial) : std::nullopt;
  });
}

std::string caseName(const char* function) {
  return std::string(function) + "/" + std::to_string(kRows) + "/iterations:1/manual_time";
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  const std::optional<std::string> root = bench::makeScratchRoot("renumber");
  if (!root) return 1;
  scratchRoot = *root;
  struct Case {
    const char* name;
    void (*function)(benchmark::State&);
  };
  for (const Case& c : {Case{"BM_RenumberKavrin", BM_RenumberKavrin}, Case{"BM_RenumberBaseline", BM_RenumberBaseline}})
    benchmark::RegisterBenchmark(c.name, c.function)->Arg(kRows)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
  const std::vector<bench::Ratio> ratios = {
      {"renumber_reverse_100k", caseName("BM_RenumberKavrin"), caseName("BM_RenumberBaseline")},
  };
  const std::vector<std::string> details = {
      "file system: " + bench::fileSystemName(scratchRoot.c_str()) + " (" + scratchRoot + ")",
      "rows: " + std::to_string(kRows) + ", the list reversed (50,000 swaps)",
      "goal: renumber_reverse_100k at most 1.3",
  };
  const int status = bench::runAndPrintRatios(argc, argv, ratios, details);
  ::rmdir(scratchRoot.c_str());
  return status;
}
