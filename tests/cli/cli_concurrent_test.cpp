// Two kavrin-cli renames at once whose rows want the same names, on real
// volumes whose drivers refuse RENAME_NOREPLACE (FAT and exFAT through
// FUSE), so that every move goes through the fallback: each name goes to
// one file, the other run's row fails, and no file is ever replaced. The
// runs share a state folder (and its lock) or have one each (the claims
// alone then keep them apart). Skipped where no such volume can be made.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_process.h"
#include "platform/loop_volume.h"

namespace kavrin::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 20;
constexpr int kFilesPerRun = 12;
constexpr auto kBound = std::chrono::seconds(300);  // all repetitions of one case

struct RaceCase {
  LoopKind kind;
  bool sharedState;
};

std::string nameOf(const RaceCase& c) {
  return std::string(c.kind == LoopKind::Exfat ? "Exfat" : "Fat") + (c.sharedState ? "SharedState" : "StateEach");
}
void PrintTo(const RaceCase& c, std::ostream* out) { *out << nameOf(c); }
std::string caseName(const ::testing::TestParamInfo<RaceCase>& info) { return nameOf(info.param); }

// Whether the child ended by the deadline, leaving it to be reaped by
// CliProcess::wait; killed when it did not.
bool endsBy(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return true;
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::string> sortedContents(const FolderContents& folder) {
  std::vector<std::string> contents;
  for (const auto& [name, data] : folder) contents.push_back(data);
  std::sort(contents.begin(), contents.end());
  return contents;
}

class ConcurrentRenames : public ::testing::TestWithParam<RaceCase> {
 protected:
  void SetUp() override {
    if (const std::string why = LoopVolume::unavailable(GetParam().kind); !why.empty()) GTEST_SKIP() << why;
    volume = std::make_unique<LoopVolume>(GetParam().kind, "card");
    ASSERT_TRUE(volume->mounted()) << "the volume could not be mounted";
  }

  std::unique_ptr<LoopVolume> volume;
};

TEST_P(ConcurrentRenames, RowsWantingTheSameNamesLoseNothing) {
  CliProcess first;
  CliProcess second(GetParam().sharedState ? first.stateHome() : std::string());
  const auto deadline = Clock::now() + kBound;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    SCOPED_TRACE("repetition " + std::to_string(repetition));
    const std::string folder = volume->native("run" + std::to_string(repetition));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::vector<std::string> firstArgs = {"rename", "--yes", "--format", "X/i"};
    std::vector<std::string> secondArgs = firstArgs;
    for (int i = 0; i < kFilesPerRun; ++i) {
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      writeFile(folder + "/p" + number + ".txt", "first " + number);
      writeFile(folder + "/q" + number + ".txt", "second " + number);
      firstArgs.push_back("p" + number + ".txt");
      secondArgs.push_back("q" + number + ".txt");
    }
    const FolderContents before = contentsOf(folder);
    ASSERT_EQ(before.size(), 2u * kFilesPerRun);

    const pid_t one = first.start(firstArgs, "", folder);
    const pid_t two = second.start(secondArgs, "", folder);
    const bool oneEnded = endsBy(one, deadline);
    const bool twoEnded = endsBy(two, deadline);
    const CliResult oneResult = first.wait(one);
    const CliResult twoResult = second.wait(two);
    ASSERT_TRUE(oneEnded && twoEnded) << "the runs did not end within " << kBound.count() << " s";
    // Each ends with its rows done (0) or some of them failed (1).
    EXPECT_LE(oneResult.status, 1) << oneResult.err;
    EXPECT_LE(twoResult.status, 1) << twoResult.err;

    const FolderContents after = contentsOf(folder);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(sortedContents(after), sortedContents(before));
    // Every name the template gives is taken, by one file or the other.
    for (int i = 1; i <= kFilesPerRun; ++i)
      EXPECT_TRUE(after.count("X" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt")) << i;
    if (::testing::Test::HasFailure()) break;
    std::filesystem::remove_all(folder);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, ConcurrentRenames,
                         ::testing::Values(RaceCase{LoopKind::Exfat, true}, RaceCase{LoopKind::Exfat, false},
                                           RaceCase{LoopKind::Fat, true}, RaceCase{LoopKind::Fat, false}),
                         caseName);

}  // namespace
}  // namespace kavrin::testing
