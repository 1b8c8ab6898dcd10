// Growth of the index list's edits: each figure is the time of an edit on
// 1,000,000 rows divided by its time on 100,000 rows. Linear work gives
// about 10; the goal is at most 15.
//
// Lists are built outside the timed region. Two effects that are not ours
// would otherwise skew the figure towards the small size: a list of 100,000
// rows just built still sits in the processor's cache, and the allocator
// recycles its blocks while it hands those of 1,000,000 rows back to the
// system and faults in fresh pages every time. So each timed run starts
// with cold caches, and the heap keeps what it was given (see main). The
// machines that run this are shared: the time taken is the thread's
// processor time, the least of several runs.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "growth_timing.h"
#include "indexlist/index_list.h"

namespace kavrin {
namespace {

using bench::kLarge;
using bench::kSmall;
using bench::leastOf;
using bench::makeList;
using bench::randomName;

constexpr std::size_t kStep = 5;

// Rows as an add from a listed folder makes them: running number, name,
// "No Info", full path; random names, so paths and sort keys differ. Every
// third row is selected.
std::vector<IndexItem> makeRows(std::int64_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<IndexItem> rows(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    IndexItem& row = rows[i];
    row.Index = fromUtf8(std::to_string(10'000'000 + i).substr(1));
    row.OldName = randomName(random);
    row.Preview = u"No Info";
    row.SourcePath = u"/home/user/pictures/holiday/" + row.OldName;
    row.selected = i % 3 == 0;
  }
  return rows;
}


template <class Work>
void onFreshLists(benchmark::State& state, Work work) {
  const std::vector<IndexItem> rows = makeRows(state.range(0), 1);
  leastOf(state, [&] { return makeList(rows); }, [&](std::unique_ptr<IndexList>& list) { work(*list); });
}

// One batch in front of the marked row of a short list, as an add does.
void BM_Insert(benchmark::State& state) {
  const std::vector<IndexItem> rows = makeRows(state.range(0), 1);
  const auto prepare = [&] {
    std::unique_ptr<IndexList> list = makeList(makeRows(10, 2));
    list->setMarkedRow(5);
    return std::make_pair(std::move(list), rows);
  };
  leastOf(state, prepare, [](auto& subject) {
    IndexList& list = *subject.first;
    list.insertRows(*list.markedRow(), std::move(subject.second));
    benchmark::DoNotOptimize(list.size());
  });
}

void BM_MoveSelected(benchmark::State& state) {
  onFreshLists(state, [](IndexList& list) {
    list.moveSelectedUp(kStep);
    list.moveSelectedDown(kStep);
    benchmark::DoNotOptimize(list.row(0).Index.data());
  });
}

void BM_RemoveSelected(benchmark::State& state) {
  onFreshLists(state, [](IndexList& list) {
    list.removeSelected();
    benchmark::DoNotOptimize(list.size());
  });
}

void BM_Sort(benchmark::State& state) {
  onFreshLists(state, [](IndexList& list) {
    list.sortByColumn(IndexColumn::SourcePath);
    benchmark::DoNotOptimize(list.row(0).SourcePath.data());
  });
}

// As many look-ups as rows, half of them for paths in the list.
void BM_DuplicateTest(benchmark::State& state) {
  const std::vector<IndexItem> rows = makeRows(state.range(0), 1);
  const std::vector<IndexItem> others = makeRows(state.range(0), 3);
  std::vector<Text> queries;
  for (std::size_t i = 0; i < rows.size(); ++i)
    queries.push_back(i % 2 == 0 ? rows[i].SourcePath : others[i].SourcePath);
  onFreshLists(state, [&](IndexList& list) {
    std::size_t found = 0;
    for (const Text& path : queries) found += list.containsSourcePath(path) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  });
}

#define KAVRIN_GROWTH(bm) \
  BENCHMARK(bm)->Arg(kSmall)->Arg(kLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
KAVRIN_GROWTH(BM_Insert);
KAVRIN_GROWTH(BM_MoveSelected);
KAVRIN_GROWTH(BM_RemoveSelected);
KAVRIN_GROWTH(BM_Sort);
KAVRIN_GROWTH(BM_DuplicateTest);

bench::Ratio growth(const char* name, const std::string& bm) {
  return {std::string("indexlist_growth_") + name, bm + "/1000000/iterations:1/manual_time",
          bm + "/100000/iterations:1/manual_time"};
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  // Keep every freed block in the heap: no block is handed back to the
  // system, so large lists reuse their pages as small ones do.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  using kavrin::growth;
  return kavrin::bench::runAndPrintRatios(
      argc, argv,
      {growth("insert", "BM_Insert"), growth("move_selected", "BM_MoveSelected"),
       growth("remove_selected", "BM_RemoveSelected"), growth("sort", "BM_Sort"),
       growth("duplicate_test", "BM_DuplicateTest")},
      {"processor time at 1,000,000 rows / at 100,000 rows; least of 7 runs, each on a fresh list with cold caches",
       "every 3rd row selected; moves: step 5 up, then down; sort by Source Path",
       "paths: one folder and random names of 8 to 39 characters",
       "insert: one batch in front of the marked row of a 10-row list; duplicate test: one look-up per row, half hits"});
}
