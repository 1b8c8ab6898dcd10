// Growth of a bulk add with the duplicate test and of the duplicate scan:
// each figure is the time on 1,000,000 rows divided by the time on 100,000.
// Linear work gives about 10; the goal is at most 15.
//
// The core functions the dialog's worker runs, without the dialog: the
// three steps of an add ("> All >" of n source entries into a list already
// holding n rows, half of the entries already in it), and the removal of
// duplicates (the keys taken, the scan, the rows removed) over n rows of
// which a third are later copies. Progress and cancel are a counter and an
// atomic flag, as the worker's are.
//
// As in bench_indexlist: every timed run starts with cold caches, the heap
// keeps what it was given, and the time is the thread's processor time, the
// least of several runs on fresh lists.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "growth_timing.h"
#include "browse/source_list.h"
#include "indexlist/add_sources.h"
#include "indexlist/duplicate_scan.h"
#include "indexlist/index_list.h"

namespace kavrin {
namespace {

using bench::kLarge;
using bench::kSmall;
using bench::leastOf;
using bench::makeList;
using bench::randomName;


std::vector<SourceEntry> makeEntries(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<SourceEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    SourceEntry& e = entries[i];
    e.Index = fromUtf8(std::to_string(10'000'000 + i).substr(1));
    e.FileName = randomName(random);
    e.Path = u"/home/user/pictures/holiday/" + e.FileName;
  }
  return entries;
}


// The worker's per-entry poll: one progress step, one look at the flag.
struct Poll {
  std::atomic<bool> cancel{false};
  std::int64_t steps = 0;
  bool operator()() {
    ++steps;
    return !cancel.load(std::memory_order_relaxed);
  }
};

// n rows in the list; n source entries, every other one a path of a row.
void BM_AddWithDuplicateTest(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<SourceEntry> inList = makeEntries(n, 1);
  std::vector<SourceEntry> entries = makeEntries(n, 2);
  for (std::size_t i = 0; i < n; i += 2) entries[i] = inList[i];
  std::vector<IndexItem> rows;
  for (const SourceEntry& e : inList) rows.push_back(newIndexItem(e));
  SourceList sources;
  sources.setEntries(entries);
  const auto prepare = [&] { return makeList(rows); };
  leastOf(state, prepare, [&](std::unique_ptr<IndexList>& subject) {
    IndexList& list = *subject;
    Poll poll;
    BulkAdd add = beginBulkAdd(list, sources, AddChoice::All, false);
    walkBulkAdd(add, [&] { return poll(); });
    benchmark::DoNotOptimize(endBulkAdd(list, add));
  });
}

// n rows; rows 3k+2 repeat the path of row 3k.
void BM_DuplicateScan(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<SourceEntry> entries = makeEntries(n, 3);
  std::vector<IndexItem> rows;
  for (std::size_t i = 0; i < n; ++i) {
    rows.push_back(newIndexItem(entries[i]));
    if (i % 3 == 2) rows.back().SourcePath = rows[i - 2].SourcePath;
  }
  const auto prepare = [&] { return makeList(rows); };
  leastOf(state, prepare, [&](std::unique_ptr<IndexList>& subject) {
    IndexList& list = *subject;
    Poll poll;
    const std::vector<Text> keys = sourcePathKeys(list);
    const DuplicateScan scan = scanDuplicates(keys, [&] { return poll(); });
    list.removeRows(scan.later);
    benchmark::DoNotOptimize(list.size());
  });
}

#define KAVRIN_GROWTH(bm) \
  BENCHMARK(bm)->Arg(kSmall)->Arg(kLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
KAVRIN_GROWTH(BM_AddWithDuplicateTest);
KAVRIN_GROWTH(BM_DuplicateScan);

bench::Ratio growth(const char* name, const std::string& bm) {
  return {name, bm + "/1000000/iterations:1/manual_time", bm + "/100000/iterations:1/manual_time"};
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  using kavrin::growth;
  return kavrin::bench::runAndPrintRatios(
      argc, argv, {growth("add_growth", "BM_AddWithDuplicateTest"), growth("dedup_growth", "BM_DuplicateScan")},
      {"processor time at 1,000,000 rows / at 100,000 rows; least of 7 runs, each on a fresh list with cold caches",
       "add: \"> All >\" of n entries into a list of n rows, half of the entries already in it (core steps, no dialog)",
       "dedup: keys taken, linear scan, rows removed, over n rows of which a third are later copies",
       "paths: one folder and random names of 8 to 39 characters"});
}
