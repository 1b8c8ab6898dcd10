#pragma once
// Timing for the growth figures (time at 1,000,000 rows / time at 100,000
// rows). A list of 100,000 rows just built still sits in the processor's
// cache, so each timed run starts with cold caches; the machines that run
// this are shared, so the time is the thread's processor time, the least of
// several runs, each on a freshly prepared subject.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "indexlist/index_list.h"

namespace kavrin::bench {

inline constexpr std::int64_t kSmall = 100'000;
inline constexpr std::int64_t kLarge = 1'000'000;

// A file name of 8 to 39 random characters with ".jpg", so paths and sort
// keys differ as they do in a real folder.
inline Text randomName(std::mt19937& random) {
  static constexpr char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-";
  Text name;
  const std::size_t length = 8 + random() % 32;
  for (std::size_t i = 0; i < length; ++i) name.push_back(kLetters[random() % (std::size(kLetters) - 1)]);
  return name + u".jpg";
}

// A fresh list holding rows, built outside the timed region.
inline std::unique_ptr<IndexList> makeList(const std::vector<IndexItem>& rows) {
  auto list = std::make_unique<IndexList>();
  list->insertRows(0, rows);
  return list;
}

inline constexpr int kGrowthTrials = 7;

// Writes a buffer larger than any cache, pushing the subject out of it.
inline void coolCaches() {
  static std::vector<char> buffer(256u << 20);
  for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<char>(buffer[i] + 1);
  benchmark::ClobberMemory();
}

inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each iteration prepares a fresh subject and runs work(subject) on it
// kGrowthTrials times; its time is the least that work took. The first
// trial also grows the heap to its working size.
template <class Prepare, class Work>
void leastOf(benchmark::State& state, Prepare prepare, Work work) {
  for (auto _ : state) {
    double least = std::numeric_limits<double>::infinity();
    for (int trial = 0; trial < kGrowthTrials; ++trial) {
      auto subject = prepare();
      coolCaches();
      const double start = threadSeconds();
      work(subject);
      least = std::min(least, threadSeconds() - start);
    }
    state.SetIterationTime(least);
  }
}

}  // namespace kavrin::bench
