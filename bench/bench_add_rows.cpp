// add_100k: "> All >" of 100,000 listed entries into an empty index list,
// through the main dialog and its worker, against a plain loop that builds
// the same rows' texts (index, old name, "No Info", source path) into a
// vector; goal at most 2.
//
// Both sides start from the same source entries, built outside the timed
// region; the time is the processor time of the whole process (the worker
// and the window thread), the least of several runs, each into a fresh
// list. Freeing the rows afterwards is not timed on either side, and the
// heap keeps what it was given (as in bench_adding), so neither side pays
// the kernel for fresh pages on every run.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "bench_ratio.h"
#include "bench_tools.h"
#include "platform/posix/posix_file_system.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

constexpr std::int64_t kRows = 100'000;
constexpr int kTrials = 21;  // runs take milliseconds: many, so that the least is the quiet one

using bench::leastOf;
using bench::Stopwatch;
using bench::Trial;

// A folder of camera pictures as the source list shows it.
std::vector<SourceEntry> listedEntries(std::int64_t count) {
  std::vector<SourceEntry> entries(static_cast<std::size_t>(count));
  const int width = static_cast<int>(std::to_string(count).size());
  for (std::int64_t i = 0; i < count; ++i) {
    SourceEntry& e = entries[static_cast<std::size_t>(i)];
    const std::string number = std::to_string(i + 1);
    e.Index = fromUtf8(std::string(static_cast<std::size_t>(width) - number.size(), '0') + number);
    e.FileName = fromUtf8("DSC" + std::string(6 - number.size(), '0') + number + ".jpg");
    e.Path = u"/home/user/Pictures/2024 Summer holiday/" + e.FileName;
  }
  return entries;
}

void BM_AddKavrin(benchmark::State& state) {
  const std::vector<SourceEntry> entries = listedEntries(state.range(0));
  leastOf(state, kTrials, "the rows were not all added", [&]() -> std::optional<Trial> {
    bench::HeadlessWindowKit kit;
    PosixFileSystem fs;
    auto dlg = std::make_unique<CMainDlg>(kit, fs);
    dlg->sourceList.setEntries(entries);
    const Stopwatch watch;
    dlg->onCommand(kAddAllButton);
    kit.serveUntil([&] { return !dlg->operationRunning(); });
    const Trial trial = watch.stop();
    const bool whole = dlg->indexList.size() == entries.size() &&
                       dlg->indexList.row(entries.size() - 1).SourcePath == entries.back().Path;
    return whole ? std::optional(trial) : std::nullopt;
  });
}

void BM_AddBaseline(benchmark::State& state) {
  const std::vector<SourceEntry> entries = listedEntries(state.range(0));
  leastOf(state, kTrials, "the rows were not all built", [&]() -> std::optional<Trial> {
    std::vector<IndexItem> rows;
    const Stopwatch watch;
    rows.reserve(entries.size());
    for (const SourceEntry& e : entries) {
      IndexItem& row = rows.emplace_back();
      row.Index = e.Index;
      row.OldName = e.FileName;
      row.Preview = u"No Info";
      row.SourcePath = e.Path;
    }
    benchmark::DoNotOptimize(rows.data());
    const Trial trial = watch.stop();
    return rows.size() == entries.size() ? std::optional(trial) : std::nullopt;
  });
}

std::string caseName(const char* function) {
  return std::string(function) + "/" + std::to_string(kRows) + "/iterations:1/manual_time";
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  const auto add = [](const char* name, void (*function)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, function)->Arg(kRows)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
  };
  add("BM_AddKavrin", BM_AddKavrin);
  add("BM_AddBaseline", BM_AddBaseline);
  return bench::runAndPrintRatios(argc, argv, {{"add_100k", caseName("BM_AddKavrin"), caseName("BM_AddBaseline")}},
                                  {"add: \"> All >\" of 100,000 listed entries into an empty list (dialog and worker) "
                                   "against building the same rows' texts; goal at most 2"});
}
