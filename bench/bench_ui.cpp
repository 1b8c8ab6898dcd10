// What the real window adds to the long operations, against the same
// operation through the main dialog with the headless kit:
//   ui_rename_overhead_100k     a rename in place of 100,000 files, the index
//                               list shown in its view; wall time from the
//                               launch (the command's return: its test pass
//                               is not timed) to the worker's end;
//   ui_block_frames_rename_100k the longest the window thread went without
//                               serving its events during that rename, in
//                               frames of 16.7 ms;
//   ui_add_overhead_100k        "> All >" of 100,000 source entries until the
//                               view holds every row and the event queue is
//                               empty, against the headless add;
//   ui_add_floor_100k           no goal: the least a shown add can take, the
//                               headless add plus one repaint of the window
//                               holding the rows, against the headless add.
//
// The files are made once; every timed rename is followed by an untimed
// undo that gives the files their names back. The two sides run in turns
// and each reports the least of its runs. The window runs on the offscreen platform unless one is
// set, with HOME and the XDG folders in fresh temporary folders.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "bench_ratio.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/qt/dialog_builder.h"
#include "ui/qt/main_window.h"

namespace kavrin {
namespace {

constexpr std::int64_t kRows = 100'000;
constexpr int kRenameTrials = 6;  // pairs, one run of each side
constexpr int kAddTrials = 8;
constexpr int kProbeMs = 5;
constexpr int kServePollMs = 2;  // as bench_kit.h's serveUntil()
constexpr double kFrameMs = 16.7;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

std::string scratchRoot;  // the files and the temporary home live in here
std::string filesFolder;
std::vector<std::string> fileNames;

// The window's blocks in the rename: the least and the largest over the
// timed runs, of each run's longest.
double leastBlockMs = std::numeric_limits<double>::infinity();
double worstBlockMs = 0;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
void removeTree(const std::string& path) { ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string makeFolder(const std::string& name) {
  const std::string path = scratchRoot + "/" + name;
  if (::mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
  return path;
}

bool exists(const std::string& name) {
  struct stat st {};
  return ::lstat((filesFolder + "/" + name).c_str(), &st) == 0;
}

// "DSC000001.jpg"... as a camera names them.
void makeFiles() {
  filesFolder = makeFolder("files");
  for (std::int64_t i = 1; i <= kRows; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "DSC%06lld.jpg", static_cast<long long>(i));
    fileNames.emplace_back(name);
    const int fd = ::open((filesFolder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the files in " + filesFolder);
    ::close(fd);
  }
  const int dir = ::open(filesFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::syncfs(dir);
    ::close(dir);
  }
}

std::vector<IndexItem> fileRows() {
  std::vector<IndexItem> rows(fileNames.size());
  for (std::size_t i = 0; i < fileNames.size(); ++i) {
    rows[i].OldName = fromNative(fileNames[i]);
    rows[i].Preview = u"No Info";
    rows[i].SourcePath = fromNative(filesFolder + "/" + fileNames[i]);
  }
  return rows;
}

std::vector<SourceEntry> sourceEntries() {
  std::vector<SourceEntry> entries(fileNames.size());
  for (std::size_t i = 0; i < fileNames.size(); ++i) {
    entries[i].Index = fromNative(std::to_string(1'000'000 + i).substr(1));
    entries[i].FileName = fromNative(fileNames[i]);
    entries[i].Path = fromNative(filesFolder + "/" + fileNames[i]);
  }
  return entries;
}

// The first name is gone and the renamed list reports no failure; undone,
// the first and last names are back.
bool renamedAll(const CMainDlg& dlg) {
  return dlg.RenamedToItem == kRows && dlg.indexList.testErrorCount() == 0 && !exists(fileNames.front());
}
bool restored() { return exists(fileNames.front()) && exists(fileNames.back()); }

void setTemplate(WindowKit& kit) {
  kit.setControlText(kFormatEdit, u"IMAGE/i");
  kit.setControlText(kStartFromEdit, u"1");
  kit.setControlText(kCurrentPathEdit, fromNative(filesFolder));
}

// The two sides run in alternation, each pair in turns of order, on the
// same files: the load of a shared machine and the state of the folder then
// weigh on both alike. A side's figure is the least wall time of its runs.
struct Figures {
  std::vector<double> headlessMs;
  std::vector<double> windowMs;
  bool failed = false;
  double least(const std::vector<double>& ms) const { return *std::min_element(ms.begin(), ms.end()); }
  // The median of the pairs' ratios, for a detail line: a second view of
  // the overhead that one lucky run cannot sway.
  double medianRatio() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < windowMs.size(); ++i) ratios.push_back(windowMs[i] / headlessMs[i]);
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
  }
};

template <class Headless, class Window>
Figures alternate(int pairs, Headless headless, Window window) {
  Figures f;
  for (int i = 0; i < pairs && !f.failed; ++i) {
    std::optional<double> h, w;
    if (i % 2 == 0) {
      h = headless();
      w = window();
    } else {
      w = window();
      h = headless();
    }
    f.failed = !h || !w;
    if (!f.failed) {
      f.headlessMs.push_back(*h);
      f.windowMs.push_back(*w);
    }
  }
  return f;
}

// ---- The two sides ------------------------------------------------------

struct HeadlessSession {
  HeadlessSession() {
    dlg.records = &records;  // as the window's: a rename without its record refuses to start
    setTemplate(kit);
  }
  void finish() {
    kit.serveUntil([this] { return !dlg.operationRunning(); });
  }
  bench::HeadlessWindowKit kit;
  PosixFileSystem fs;
  PosixRecordStore records;  // $XDG_STATE_HOME/Kavrin, in the scratch folder like the window's
  CMainDlg dlg{kit, fs};
};

// Serves every event already queued, and those they queue in turn.
void drainEvents() {
  QEventLoop loop;
  while (loop.processEvents(QEventLoop::AllEvents)) {
  }
}

// Re-arms itself every few milliseconds and keeps the longest delay between
// when it was due and when the window thread ran it.
class BlockProbe {
 public:
  BlockProbe() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longestMs_ = std::max(longestMs_, std::chrono::duration<double, std::milli>(Clock::now() - due_).count());
      arm();
    });
  }
  void start() {
    longestMs_ = 0;
    arm();
  }
  double stop() {
    timer_.stop();
    return longestMs_;
  }

 private:
  void arm() {
    due_ = Clock::now() + std::chrono::milliseconds(kProbeMs);
    timer_.start(kProbeMs);
  }
  QTimer timer_;
  Clock::time_point due_;
  double longestMs_ = 0;
};

struct WindowSession {
  WindowSession() : window(fs) {
    setTemplate(window.kit());
    window.show();
    drainEvents();
  }
  CMainDlg& dlg() { return window.logic(); }
  // The command as the user gives it: a click on its button.
  void click(int button) {
    if (auto* b = qobject_cast<QAbstractButton*>(window.dialog().control(button))) b->click();
  }
  // In the program the event loop serves the worker and nobody waits for
  // its end; the kit's serveUntil() (for closing) looks for the end every
  // 10 ms, which would weigh on a short operation. This loop looks as often
  // as the headless kit does.
  void finish() {
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!window.logic().operationRunning()) loop.quit();
    });
    poll.start(kServePollMs);
    if (window.logic().operationRunning()) loop.exec();
  }
  // The rows the index list's view holds.
  int shownRows() {
    auto* view = qobject_cast<QAbstractItemView*>(window.dialog().control(kIndexListControl));
    return view != nullptr && view->model() != nullptr ? view->model()->rowCount() : -1;
  }

  PosixFileSystem fs;
  MainWindow window;
};

// ---- Rename --------------------------------------------------------------

// The clock starts when the command returns: its test pass has run on this
// thread and the worker is launched.
std::optional<double> renameHeadless(HeadlessSession& session) {
  session.dlg.onCommand(kRenameButton);
  const Clock::time_point start = Clock::now();
  session.finish();
  const double ms = msSince(start);
  if (!renamedAll(session.dlg)) return std::nullopt;
  session.dlg.onCommand(kUndoButton);
  session.finish();
  return restored() ? std::optional(ms) : std::nullopt;
}

std::optional<double> renameWindow(WindowSession& session, BlockProbe& probe) {
  session.click(kRenameButton);
  const Clock::time_point start = Clock::now();
  probe.start();
  session.finish();
  const double ms = msSince(start);
  const double block = probe.stop();
  leastBlockMs = std::min(leastBlockMs, block);
  worstBlockMs = std::max(worstBlockMs, block);
  drainEvents();
  if (!renamedAll(session.dlg())) return std::nullopt;
  session.click(kUndoButton);
  session.finish();
  drainEvents();
  return restored() ? std::optional(ms) : std::nullopt;
}

const Figures& renameFigures() {
  static const Figures figures = [] {
    HeadlessSession headless;
    headless.dlg.indexList.insertRows(0, fileRows());
    WindowSession window;
    window.dlg().indexList.insertRows(0, fileRows());
    drainEvents();
    BlockProbe probe;
    return alternate(kRenameTrials, [&] { return renameHeadless(headless); },
                     [&] { return renameWindow(window, probe); });
  }();
  return figures;
}

// ---- Add -----------------------------------------------------------------

constexpr int kRepaintTrials = 5;
double leastRepaintMs = 0;

// The least time the window takes to paint itself whole with the rows shown.
double leastRepaint(WindowSession& session) {
  session.dlg().indexList.clearAll();
  session.dlg().indexList.insertRows(0, fileRows());
  drainEvents();
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kRepaintTrials; ++i) {
    const Clock::time_point start = Clock::now();
    session.window.dialog().repaint();
    least = std::min(least, msSince(start));
  }
  session.dlg().indexList.clearAll();
  drainEvents();
  return least;
}

std::optional<double> addHeadless(HeadlessSession& session) {
  session.dlg.indexList.clearAll();
  const Clock::time_point start = Clock::now();
  session.dlg.onCommand(kAddAllButton);
  session.finish();
  const double ms = msSince(start);
  return session.dlg.indexList.size() == static_cast<std::size_t>(kRows) ? std::optional(ms) : std::nullopt;
}

// Done when the view holds every row and nothing is left to serve.
std::optional<double> addWindow(WindowSession& session) {
  session.dlg().indexList.clearAll();
  drainEvents();
  const Clock::time_point start = Clock::now();
  session.click(kAddAllButton);
  session.finish();
  drainEvents();
  const double ms = msSince(start);
  return session.shownRows() == kRows ? std::optional(ms) : std::nullopt;
}

const Figures& addFigures() {
  static const Figures figures = [] {
    HeadlessSession headless;
    headless.dlg.sourceList.setEntries(sourceEntries());
    WindowSession window;
    window.dlg().sourceList.setEntries(sourceEntries());
    drainEvents();
    Figures measured = alternate(kAddTrials, [&] { return addHeadless(headless); }, [&] { return addWindow(window); });
    leastRepaintMs = leastRepaint(window);
    return measured;
  }();
  return figures;
}

void reportAddFloor(benchmark::State& state) {
  const Figures& f = addFigures();
  for (auto _ : state) {
    if (f.failed) {
      state.SkipWithError("an operation did not do its work");
      return;
    }
    state.SetIterationTime((f.least(f.headlessMs) + leastRepaintMs) / 1e3);
  }
}

// ---- Cases ---------------------------------------------------------------

template <const Figures& (*figures)(), bool window>
void reportSide(benchmark::State& state) {
  const Figures& f = figures();
  for (auto _ : state) {
    if (f.failed) {
      state.SkipWithError("an operation did not do its work");
      return;
    }
    state.SetIterationTime(f.least(window ? f.windowMs : f.headlessMs) / 1e3);
    state.counters["median_pair_ratio"] = f.medianRatio();
  }
}

void registerCases() {
  const auto add = [](const char* name, void (*function)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, function)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  add("BM_RenameHeadless", reportSide<renameFigures, false>);
  add("BM_RenameWindow", reportSide<renameFigures, true>);
  add("BM_AddHeadless", reportSide<addFigures, false>);
  add("BM_AddWindow", reportSide<addFigures, true>);
  add("BM_AddFloor", reportAddFloor);
}

std::string caseName(const char* function) { return std::string(function) + "/iterations:1/manual_time"; }

// A fresh, empty home for the window's settings, listings and operation records.
void useTemporaryHome() {
  const std::string home = makeFolder("home");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", makeFolder("config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", makeFolder("data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", makeFolder("state").c_str(), 1);
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || *platform == '\0') ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kavrin-uibench-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  scratchRoot = pattern;
  useTemporaryHome();
  makeFiles();

  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  registerCases();
  const std::vector<bench::Ratio> ratios = {
      {"ui_rename_overhead_100k", caseName("BM_RenameWindow"), caseName("BM_RenameHeadless")},
      {"ui_add_overhead_100k", caseName("BM_AddWindow"), caseName("BM_AddHeadless")},
      {"ui_add_floor_100k", caseName("BM_AddFloor"), caseName("BM_AddHeadless")},
  };
  int status = bench::runAndPrintRatios(argc, argv, ratios);
  if (worstBlockMs > 0) {
    std::printf("RATIO ui_block_frames_rename_100k %.3f\n", leastBlockMs / kFrameMs);
  } else {
    std::fprintf(stderr, "ratio ui_block_frames_rename_100k: no rename ran in the window\n");
    status = 1;
  }
  std::printf("  longest block of the window thread in a rename: least %.1f ms, worst %.1f ms over %d runs "
              "(probe every %d ms)\n",
              leastBlockMs, worstBlockMs, kRenameTrials, kProbeMs);
  std::printf("  ui_add_floor_100k has no goal: one repaint of the window holding the rows took at least %.2f ms "
              "(of %d)\n",
              leastRepaintMs, kRepaintTrials);
  std::printf("  rows: %lld; file system: %s (%s); platform: %s\n", static_cast<long long>(kRows),
              bench::fileSystemName(scratchRoot.c_str()).c_str(), scratchRoot.c_str(),
              qPrintable(QApplication::platformName()));
  std::fflush(stdout);
  removeTree(scratchRoot);
  return status;
}
