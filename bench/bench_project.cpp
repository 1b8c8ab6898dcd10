// "Save Project" and "Load Project" of 100,000 rows through the main dialog
// and its worker, against plain file I/O moving the same bytes:
//   project_save_100k  the save (rows taken from the list, the file made,
//                      written to a temporary and renamed over the old one)
//                      against doing the same replacement with the bytes the
//                      save wrote at hand: create, write, fsync, rename, and
//                      fsync of the folder;
//   project_load_100k  the load (file read, parsed, rows made and put into
//                      the list, settings taken) against open and read of
//                      the same file.
// The file lies in the page cache for both sides. Times are the processor
// time of the whole process (window thread and worker), the least of several
// runs, as in bench_operations: the machines are shared, and waiting for the
// disk is no bookkeeping of ours. The rows look like a folder of photos after
// a preview.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "bench_ratio.h"
#include "growth_timing.h"
#include "platform/posix/posix_atomic_file.h"
#include "platform/posix/posix_file_system.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/popup_menus.h"

namespace kavrin {
namespace {

constexpr std::int64_t kRows = 100'000;
constexpr int kTrials = 7;

std::string scratch;  // the folder the project file lives in

double processSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string projectPath() { return scratch + "/photos.kvn"; }

// Answers every file dialog with the project's path.
class ProjectKit : public bench::HeadlessWindowKit {
 public:
  std::optional<Text> chooseFile(const FileDialogSpec&) override { return fromNative(projectPath()); }
};

std::vector<IndexItem> photoRows() {
  std::mt19937 random(7);
  std::vector<IndexItem> rows(kRows);
  for (std::int64_t i = 0; i < kRows; ++i) {
    IndexItem& row = rows[static_cast<std::size_t>(i)];
    char index[16];
    std::snprintf(index, sizeof index, "%06lld", static_cast<long long>(i + 1));
    row.Index = fromNative(index);
    row.OldName = bench::randomName(random);
    row.Preview = u"IMAGE" + row.Index + u".jpg";
    row.Result = u"OK";
    row.SourcePath = u"/home/ana/Pictures/Holiday 2026/" + row.OldName;
  }
  return rows;
}

struct Session {
  Session() {
    dlg.atomicFile = &files;
    kit.setControlText(kFormatEdit, u"IMAGE/i");
    kit.setControlText(kStartFromEdit, u"1");
    kit.setControlText(kCurrentPathEdit, u"/home/ana/Pictures/Holiday 2026");
  }
  void run(int command) {
    dlg.onCommand(command);
    kit.serveUntil([&] { return !dlg.operationRunning(); });
  }
  ProjectKit kit;
  PosixFileSystem fs;
  PosixAtomicFile files;
  CMainDlg dlg{kit, fs};
};

// work(subject) is timed; done(subject), after it, tells whether the work
// was really done (a figure of work not done means nothing).
template <class Prepare, class Work, class Done>
void leastOf(benchmark::State& state, Prepare prepare, Work work, Done done) {
  for (auto _ : state) {
    double least = std::numeric_limits<double>::infinity();
    for (int trial = 0; trial < kTrials; ++trial) {
      auto subject = prepare();
      const double start = processSeconds();
      work(*subject);
      least = std::min(least, processSeconds() - start);
      if (!done(*subject)) {
        state.SkipWithError("the work was not done");
        return;
      }
    }
    state.SetIterationTime(least);
  }
}

// The whole file in one buffer of its size: the least a reader must do.
std::string readAll(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t at = 0;
  for (ssize_t n; at < bytes.size() && (n = ::read(fd, bytes.data() + at, bytes.size() - at)) > 0;)
    at += static_cast<std::size_t>(n);
  bytes.resize(at);
  ::close(fd);
  return bytes;
}

// The saved file, made once; both load cases read it.
const std::string& savedBytes() {
  static const std::string bytes = [] {
    Session session;
    session.dlg.indexList.insertRows(0, photoRows());
    session.run(kMenuSaveProject);
    return readAll(projectPath());
  }();
  return bytes;
}

void BM_SaveKavrin(benchmark::State& state) {
  const std::vector<IndexItem> rows = photoRows();
  leastOf(
      state,
      [&] {
        auto session = std::make_unique<Session>();
        session->dlg.indexList.insertRows(0, rows);
        return session;
      },
      [](Session& session) { session.run(kMenuSaveProject); },
      [](Session&) { return readAll(projectPath()) == savedBytes(); });
}

// What any safe replacement of a file must do, with the bytes at hand: a
// new file beside it, written and flushed, renamed over it, and the folder
// flushed so the rename lasts.
void BM_SaveBaseline(benchmark::State& state) {
  const std::string& bytes = savedBytes();
  const std::string path = scratch + "/plain.kvn";
  const std::string temporary = scratch + "/.plain.kvn.new";
  // The save always replaces a file of the same size; so does every trial
  // here, the first included (freeing the old file's pages is part of it).
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::perror("plain.kvn");
    if (fd >= 0) ::close(fd);
  }
  leastOf(
      state, [] { return std::make_unique<int>(0); },
      [&](int& ok) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        const bool synced = written && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0 && synced;
        const bool renamed = closed && ::rename(temporary.c_str(), path.c_str()) == 0;
        const int folder = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = renamed && ::fsync(folder) == 0;
        ::close(folder);
      },
      [](int& ok) { return ok == 1; });
}

void BM_LoadKavrin(benchmark::State& state) {
  savedBytes();
  leastOf(
      state, [] { return std::make_unique<Session>(); },
      [](Session& session) { session.run(kMenuLoadProject); },
      [](Session& session) {
        return session.dlg.indexList.size() == static_cast<std::size_t>(kRows) &&
               session.dlg.settings.Format == u"IMAGE/i";
      });
}

void BM_LoadBaseline(benchmark::State& state) {
  const std::size_t size = savedBytes().size();
  leastOf(
      state, [] { return std::make_unique<std::size_t>(0); },
      [](std::size_t& read) { read = readAll(projectPath()).size(); }, [&](std::size_t& read) { return read == size; });
}

// Registered with the row count as its argument, so the names read like
// those of the other benchmarks.
std::string caseName(const char* name) {
  return std::string(name) + "/" + std::to_string(kRows) + "/iterations:1/manual_time";
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kavrin-projbench-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  scratch = pattern;
  for (const auto& [name, function] : {std::pair{"BM_SaveKavrin", &BM_SaveKavrin}, {"BM_SaveBaseline", &BM_SaveBaseline},
                                       {"BM_LoadKavrin", &BM_LoadKavrin}, {"BM_LoadBaseline", &BM_LoadBaseline}})
    benchmark::RegisterBenchmark(name, function)->Arg(kRows)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
  const std::vector<bench::Ratio> ratios = {
      {"project_save_100k", caseName("BM_SaveKavrin"), caseName("BM_SaveBaseline")},
      {"project_load_100k", caseName("BM_LoadKavrin"), caseName("BM_LoadBaseline")},
  };
  const int status = bench::runAndPrintRatios(
      argc, argv, ratios,
      {"file system: " + bench::fileSystemName(scratch.c_str()) + " (" + scratch + ")",
       "file: " + std::to_string(savedBytes().size()) + " bytes for " + std::to_string(kRows) + " rows"});
  std::remove((scratch + "/photos.kvn").c_str());
  std::remove((scratch + "/plain.kvn").c_str());
  ::rmdir(scratch.c_str());
  return status;
}
