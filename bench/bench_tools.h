#pragma once
// Shared by the benchmarks that time whole runs on real files: the clock, a
// run's trial and the least of several, and the scratch folders and files the
// runs work on.
//
// The machines that run these are shared, and a neighbour's work stretches
// the real time of a run at random, by half and more. So a run's figure is
// the processor time the process spent in it (all its threads, in user space
// and in the kernel), which is where our bookkeeping shows; the real time and
// the split go into the table beside it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrin::bench {

// ---- Timing ----------------------------------------------------------------

struct Trial {
  double seconds = std::numeric_limits<double>::infinity();  // processor time
  double realMs = 0;
  double userMs = 0;
  double kernelMs = 0;
  double pageFaults = 0;  // each costs microseconds of kernel time on a virtual machine
};

inline double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
}

inline double processSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times this process from its construction to stop(); the processor clock is
// read last on the way in and first on the way out, so the split and the
// real time cost the figure nothing.
class Stopwatch {
 public:
  Stopwatch() {
    ::getrusage(RUSAGE_SELF, &split_);
    realStart_ = std::chrono::steady_clock::now();
    start_ = processSeconds();
  }
  Trial stop() const {
    const double seconds = processSeconds() - start_;
    const double real =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - realStart_).count();
    struct rusage now {};
    ::getrusage(RUSAGE_SELF, &now);
    return {seconds, real, milliseconds(now.ru_utime) - milliseconds(split_.ru_utime),
            milliseconds(now.ru_stime) - milliseconds(split_.ru_stime),
            static_cast<double>(now.ru_minflt - split_.ru_minflt)};
  }

 private:
  struct rusage split_ {};
  std::chrono::steady_clock::time_point realStart_;
  double start_ = 0;
};

// Each case reports the least of several runs, each on its own fresh subject.
// run() answers its trial, or nothing when the outcome was wrong, which fails
// the case: a figure of work not done means nothing.
template <class Run>
void leastOf(benchmark::State& state, int trials, const char* wrongOutcome, Run run) {
  for (auto _ : state) {
    Trial best;
    for (int i = 0; i < trials; ++i) {
      const std::optional<Trial> trial = run();
      if (!trial) {
        state.SkipWithError(wrongOutcome);
        return;
      }
      if (trial->seconds < best.seconds) best = *trial;
    }
    state.SetIterationTime(best.seconds);
    state.counters["real_ms"] = best.realMs;
    state.counters["user_ms"] = best.userMs;
    state.counters["kernel_ms"] = best.kernelMs;
    state.counters["faults"] = best.pageFaults;
  }
}

// One of several ways of doing the same work, as leastOfEach() times them.
struct Side {
  std::string name;  // the counters are "<name>_ms", "<name>_kernel_ms" and "<name>_faults"
  const char* wrongOutcome;
  std::function<std::optional<Trial>()> run;
};

// KAVRIN_BENCH_SIDE=<name> runs that side alone, so that a profiler or
// strace sees one side's work only; the ratios then have no figures.
inline bool sideIsWanted(const Side& side) {
  const char* only = std::getenv("KAVRIN_BENCH_SIDE");
  return !only || !*only || side.name == only;
}

// Times the sides in turns: each round runs every side's trial once, and each
// side keeps its least. A shared machine slows down for many seconds at a
// time; in turns every side meets the same slow spells, so the ratio of two
// sides holds where figures taken minutes apart do not. The case's own time
// is the first wanted side's.
inline void leastOfEach(benchmark::State& state, int rounds, const std::vector<Side>& sides) {
  for (auto _ : state) {
    std::vector<Trial> best(sides.size());
    for (int round = 0; round < rounds; ++round)
      for (std::size_t i = 0; i < sides.size(); ++i) {
        if (!sideIsWanted(sides[i])) continue;
        const std::optional<Trial> trial = sides[i].run();
        if (!trial) {
          state.SkipWithError(sides[i].wrongOutcome);
          return;
        }
        if (trial->seconds < best[i].seconds) best[i] = *trial;
      }
    const auto first = std::find_if(sides.begin(), sides.end(), sideIsWanted);
    state.SetIterationTime(first == sides.end() ? 0 : best[static_cast<std::size_t>(first - sides.begin())].seconds);
    for (std::size_t i = 0; i < sides.size(); ++i) {
      if (!sideIsWanted(sides[i])) continue;
      state.counters[sides[i].name + "_ms"] = best[i].seconds * 1e3;
      state.counters[sides[i].name + "_kernel_ms"] = best[i].kernelMs;
      state.counters[sides[i].name + "_faults"] = best[i].pageFaults;
    }
  }
}

// ---- Scratch folders and files ---------------------------------------------

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline void removeTree(const std::string& path) { ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

// $TMPDIR/kavrin-TAG-XXXXXX, the folder a program makes all of its own in;
// nothing when it cannot be made.
inline std::optional<std::string> makeScratchRoot(const char* tag) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kavrin-" + tag + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return std::nullopt;
  }
  return pattern;
}

// A fresh folder inside parent, removed with all it holds at the end.
class Folder {
 public:
  explicit Folder(const std::string& parent) {
    std::string pattern = parent + "/f-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + parent);
    path_ = pattern;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() { removeTree(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes what the setup left in the page cache back to the disk, so that no
// writeback of it falls into a timed run.
inline void settle(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline std::size_t fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// PREFIX, the value padded with zeros to width digits, ".jpg".
inline std::string numbered(const char* prefix, std::int64_t value, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%0*lld.jpg", prefix, width, static_cast<long long>(value));
  return buffer;
}

inline int decimalWidth(std::int64_t n) { return static_cast<int>(std::to_string(n).size()); }

// A new file (never one already there) holding bytes.
inline void writeNewFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) ::close(fd);
  if (!written) throw std::runtime_error("cannot create " + path);
}

// "DSC000001.jpg"... as a camera names them, each of bytes bytes, settled;
// answers the names in order.
inline std::vector<std::string> makeFiles(const std::string& folder, std::int64_t count, std::size_t bytes) {
  const std::string content(bytes, 'k');
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 1; i <= count; ++i) {
    names.push_back(numbered("DSC", i, 6));
    writeNewFile(folder + "/" + names.back(), content);
  }
  settle(folder);
  return names;
}

}  // namespace kavrin::bench
