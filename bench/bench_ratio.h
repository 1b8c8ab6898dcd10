#pragma once
// Shared by the benchmark programs: runs the registered Google Benchmark cases
// and prints one line per figure, exactly "RATIO <name> <value>", where the
// value is the real time per iteration of one case divided by another's.
// Detail lines follow, indented.

#include <benchmark/benchmark.h>
#include <sys/statfs.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace kavrin::bench {

struct Ratio {
  std::string name;
  // A benchmark's name as registered (with its /args), for its time; or
  // "<benchmark>#<counter>" for one of its counters.
  std::string numerator;
  std::string denominator;
};

// Google Benchmark's own table goes to standard error without colours, so
// standard output holds only the figures.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(OO_Tabular) {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        for (const auto& [counter, value] : run.counters) seconds[run.benchmark_name() + "#" + counter] = value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// The file system type of the folder benchmarks work in, for a detail line.
inline std::string fileSystemName(const char* path) {
  struct statfs s {};
  if (statfs(path, &s) != 0) return "unknown";
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x794C7630: return "overlayfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    default: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(s.f_type));
      return buf;
    }
  }
}

inline int runAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                             const std::vector<std::string>& details = {}) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int missing = 0;
  for (const Ratio& r : ratios) {
    const auto num = reporter.seconds.find(r.numerator);
    const auto den = reporter.seconds.find(r.denominator);
    if (num == reporter.seconds.end() || den == reporter.seconds.end() || den->second <= 0) {
      std::fprintf(stderr, "ratio %s: no figures for %s or %s\n", r.name.c_str(), r.numerator.c_str(),
                   r.denominator.c_str());
      ++missing;
      continue;
    }
    std::printf("RATIO %s %.3f\n", r.name.c_str(), num->second / den->second);
  }
  for (const std::string& d : details) std::printf("  %s\n", d.c_str());
  std::fflush(stdout);
  return missing == 0 ? 0 : 1;
}

}  // namespace kavrin::bench
