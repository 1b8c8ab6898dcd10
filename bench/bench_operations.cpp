// The rename cycle through the main dialog, its worker and the real file
// system, against plain system-call loops doing the same work on the same
// files with paths prepared in advance:
//   rename_100k    the rename in place of 100,000 files, with its operation
//                  record (the worker only: the test pass the command runs
//                  first is not timed); goal at most 1.2;
//   rename_safe_floor_100k  plain calls that do what a recorded rename must
//                  (every identity read before the first entry moves, the
//                  least record written and synced); no goal;
//   testpass_100k  "Preview" over 100,000 rows against two lstat per row;
//                  goal at most 0.5;
//   testpass_again_100k  the test pass of a "Rename" right after a
//                  "Preview" of the same rows, against the same loop;
//   job_rename_100k  "Rename" as the user presses it on 100,000 files in one
//                  folder (the test pass, the record, the rename), against
//                  the floor: one listing of the folder and a renameat2 loop
//                  over what it found; goal at most 1.15;
//   job_rename_safe_floor_100k  that floor with every identity read before
//                  the first rename and the least record, as a recorded
//                  rename must; no goal;
//   copy_10k       the rename in destination mode, copying 10,000 files of
//                  4 KiB, against an exclusive-create copy loop; goal at most
//                  1.6;
//   undo_100k      "Undo" of that rename of 100,000 files (every entry's
//                  identity checked before it moves back), against a loop
//                  renaming them back; goal at most 1.3;
//   undo_safe_floor_100k  plain calls that do what a checked undo must (each
//                  entry's identity read just before it moves back, the least
//                  record); no goal;
//   recover_100k   what the dialog does at start-up before it asks about an
//                  interrupted rename of 100,000 rows: finding the record,
//                  reading and checking it, and finding each row's state on
//                  the disk (probeRecord); half the rows were renamed, the
//                  outcomes of the last batch of them never reached the
//                  record. Against an lstat loop over the rows' new names;
//                  goal at most 2.0.
//
// Each case times its own side and the plain loops in turns (leastOfEach).
// Files are made with plain calls in fresh folders outside the timed region
// and written back to the disk first, so no writeback of the setup falls
// into a timed run. Before a timed rename or copy both sides have looked up
// every source and target once, as the dialog's test pass does just before
// it launches the worker: the kernel's name cache is in the same state for
// both. The kit serves the worker from this thread as a window would. Each
// session keeps its records in a fresh state folder.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "bench_ratio.h"
#include "bench_tools.h"
#include "operations/operation_plans.h"
#include "operations/record_codec.h"
#include "operations/record_writer.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

constexpr std::int64_t kRenameRows = 100'000;
constexpr std::int64_t kCopyRows = 10'000;
constexpr std::size_t kCopyBytes = 4096;
constexpr int kRenameTrials = 5;  // each makes 100,000 files afresh
constexpr int kTestPassTrials = 7;
constexpr int kCopyTrials = 7;
constexpr int kRecoverTrials = 7;

std::string scratchRoot;  // every folder below is made in here

using bench::decimalWidth;
using bench::exists;
using bench::fileSize;
using bench::Folder;
using bench::leastOfEach;
using bench::makeFiles;
using bench::numbered;
using bench::removeTree;
using bench::settle;
using bench::Stopwatch;
using bench::Trial;

// The names the format below gives: "IMAGE" and the index, padded to the
// pass's width, with each file's own extension.
constexpr const char16_t* kFormat = u"IMAGE/i";
std::string targetName(std::int64_t row, std::int64_t count) { return numbered("IMAGE", row + 1, decimalWidth(count)); }

// ---- Kavrin's side -------------------------------------------------------

struct Session {
  Session(const std::string& folder, const std::vector<std::string>& names) {
    dlg.records = &records;
    kit.setControlText(kFormatEdit, kFormat);
    kit.setControlText(kStartFromEdit, u"1");
    kit.setControlText(kCurrentPathEdit, fromNative(folder));
    std::vector<IndexItem> rows(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      rows[i].OldName = fromNative(names[i]);
      rows[i].Preview = u"No Info";
      rows[i].SourcePath = fromNative(folder + "/" + names[i]);
    }
    dlg.indexList.insertRows(0, std::move(rows));
  }
  void copyInto(const std::string& destination) {
    dlg.destination.ChangeDestination = 1;
    dlg.destination.Destination = fromNative(destination);
    kit.setControlText(kDestinationEdit, dlg.destination.Destination);
  }
  // Serves the worker until it has ended, timed.
  Trial finish() {
    const Stopwatch watch;
    kit.serveUntil([this] { return !dlg.operationRunning(); });
    return watch.stop();
  }
  bool renamedAll(std::int64_t count) const {
    return dlg.RenamedToItem == count && dlg.indexList.testErrorCount() == 0;
  }

  bench::HeadlessWindowKit kit;
  PosixFileSystem fs;
  Folder state{scratchRoot};  // $XDG_STATE_HOME/Kavrin of this session
  PosixRecordStore records{fromNative(state.path())};
  CMainDlg dlg{kit, fs};
};

// "Rename": the command runs the test pass on this thread and launches the
// worker, whose first step waits for the window thread; so the clock starts
// when the command returns and stops when the worker has ended.
std::optional<Trial> renameKavrin(std::int64_t n) {
  const Folder folder(scratchRoot);
  Session session(folder.path(), makeFiles(folder.path(), n, 0));
  session.dlg.onCommand(kRenameButton);
  const Trial trial = session.finish();
  if (!session.renamedAll(n) || !exists(folder.path() + "/" + targetName(n - 1, n))) return std::nullopt;
  return trial;
}

// "Preview" over rows of files that are there, in a fresh session.
std::optional<Trial> testPassKavrin(const std::string& folder, const std::vector<std::string>& names) {
  const auto n = static_cast<std::int64_t>(names.size());
  Session session(folder, names);
  const Stopwatch watch;
  session.dlg.onCommand(kPreviewButton);
  const Trial trial = watch.stop();
  const IndexList& list = session.dlg.indexList;
  if (list.testErrorCount() != 0 || list.row(n - 1).Preview != fromNative(targetName(n - 1, n))) return std::nullopt;
  return trial;
}

// The pass a "Rename" runs when a "Preview" of the same rows and settings
// came just before: the names are kept, the disk is asked again.
std::optional<Trial> testPassAgainKavrin(Session& previewed, std::int64_t n) {
  const Stopwatch watch;
  if (previewed.dlg.testPass() != OperationAnswer::Done || previewed.dlg.indexList.testErrorCount() != 0)
    return std::nullopt;
  const Trial trial = watch.stop();
  if (previewed.dlg.indexList.row(n - 1).Preview != fromNative(targetName(n - 1, n))) return std::nullopt;
  return trial;
}

// The whole "Rename", from the command to the worker's end.
std::optional<Trial> jobRenameKavrin(std::int64_t n) {
  const Folder folder(scratchRoot);
  Session session(folder.path(), makeFiles(folder.path(), n, 0));
  const Stopwatch watch;
  session.dlg.onCommand(kRenameButton);
  session.kit.serveUntil([&] { return !session.dlg.operationRunning(); });
  const Trial trial = watch.stop();
  if (!session.renamedAll(n) || !exists(folder.path() + "/" + targetName(n - 1, n))) return std::nullopt;
  return trial;
}

std::optional<Trial> copyKavrin(const std::string& sources, const std::vector<std::string>& names) {
  const auto n = static_cast<std::int64_t>(names.size());
  const Folder destination(scratchRoot);
  settle(destination.path());
  Session session(sources, names);
  session.copyInto(destination.path());
  session.dlg.onCommand(kRenameButton);
  const Trial trial = session.finish();
  if (!session.renamedAll(n) || fileSize(destination.path() + "/" + targetName(n - 1, n)) != kCopyBytes)
    return std::nullopt;
  return trial;
}

// "Undo" after a whole rename, as the user presses it: the clock runs from
// the command's return to the worker's end, as for the rename.
std::optional<Trial> undoKavrin(std::int64_t n) {
  const Folder folder(scratchRoot);
  const std::vector<std::string> names = makeFiles(folder.path(), n, 0);
  Session session(folder.path(), names);
  session.dlg.onCommand(kRenameButton);
  session.finish();
  if (!session.renamedAll(n)) return std::nullopt;
  settle(folder.path());
  session.dlg.onCommand(kUndoButton);
  const Trial trial = session.finish();
  if (session.dlg.indexList.testErrorCount() != 0 || session.dlg.indexList.undoAvailable() ||
      !exists(folder.path() + "/" + names.back()) || exists(folder.path() + "/" + targetName(n - 1, n)))
    return std::nullopt;
  return trial;
}

// An interrupted rename: the record of the whole plan, the first half of the
// rows renamed, the record saying so for all but the last batch of them,
// and its writer gone without ending it (as a killed process leaves it).
struct InterruptedRename {
  InterruptedRename(std::int64_t n, std::int64_t lastBatch) {
    const std::vector<std::string> names = makeFiles(folder.path(), n, 0);
    std::vector<RowPaths> rows;
    for (std::int64_t i = 0; i < n; ++i)
      rows.push_back({fromNative(folder.path() + "/" + names[static_cast<std::size_t>(i)]),
                      fromNative(targetName(i, n))});
    PosixFileSystem fs;
    OperationRecord plan = planRename(fs, rows, false);
    RecordWriter writer(store);
    Text error;
    if (!writer.begin(plan, error)) throw std::runtime_error("cannot write the record: " + toUtf8(error));
    const std::int64_t half = n / 2;
    for (std::int64_t i = 0; i < half; ++i) {
      const std::string from = toNative(plan.steps[static_cast<std::size_t>(i)].from);
      const std::string to = toNative(plan.steps[static_cast<std::size_t>(i)].to);
      if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        throw std::runtime_error("cannot rename " + from);
      if (i < half - lastBatch) writer.noteOutcome(static_cast<std::uint32_t>(i), StepState::Done, FsError::None);
    }
    if (!writer.flush()) throw std::runtime_error("cannot write the record");
    settle(folder.path());
    for (std::int64_t i = 0; i < n; ++i) newNames.push_back(folder.path() + "/" + targetName(i, n));
  }

  Folder folder{scratchRoot};
  Folder records{scratchRoot};
  PosixRecordStore store{fromNative(records.path())};
  std::vector<std::string> newNames;
};

constexpr std::int64_t kUnrecordedBatch = 8192;

std::optional<Trial> recoverKavrin(const InterruptedRename& interrupted, std::int64_t n) {
  PosixFileSystem fs;
  std::size_t found = 0;
  std::size_t done = 0;
  const Stopwatch watch;
  for (const RecordName& name : interrupted.store.list()) {
    if (!name.open || interrupted.store.held(name.id)) continue;
    const std::optional<std::string> bytes = interrupted.store.read(name.id);
    if (!bytes) return std::nullopt;
    ParsedRecord parsed = parseRecord(*bytes);
    if (!parsed.planWhole || !recordIsSound(parsed.record) || probeRecord(fs, parsed.record) != 0)
      return std::nullopt;
    for (const Step& step : parsed.record.steps) done += step.state == StepState::Done ? 1 : 0;
    ++found;
  }
  const Trial trial = watch.stop();
  if (found != 1 || done != static_cast<std::size_t>(n / 2)) return std::nullopt;
  return trial;
}

// ---- The plain loops -------------------------------------------------------

struct PlainPaths {
  std::vector<std::string> sources;
  std::vector<std::string> targets;
};

PlainPaths plainPaths(const std::string& folder, const std::vector<std::string>& names, const std::string& into) {
  PlainPaths paths;
  const auto count = static_cast<std::int64_t>(names.size());
  for (std::int64_t i = 0; i < count; ++i) {
    paths.sources.push_back(folder + "/" + names[static_cast<std::size_t>(i)]);
    paths.targets.push_back(into + "/" + targetName(i, count));
  }
  return paths;
}

// The test pass's disk test: the target must be free, the source there.
std::int64_t existenceChecks(const PlainPaths& paths) {
  std::int64_t errors = 0;
  struct stat st {};
  for (std::size_t i = 0; i < paths.sources.size(); ++i) {
    if (::lstat(paths.targets[i].c_str(), &st) == 0 || ::lstat(paths.sources[i].c_str(), &st) != 0) ++errors;
  }
  return errors;
}

// The same test as Kavrin's test pass makes it before a rename or a copy: each
// folder read once, the names looked up in what was read. It must not ask
// the file system about each name, as existenceChecks does: that leaves each
// name in the kernel's name cache, and the timed loop after it would then
// find every name faster than Kavrin's own steps can, which were not
// preceded by such look-ups.
std::int64_t listingChecks(const PlainPaths& paths) {
  std::unordered_set<std::string> listed;
  std::unordered_set<std::string> folders;
  for (const std::vector<std::string>* side : {&paths.sources, &paths.targets})
    if (!side->empty()) folders.insert(side->front().substr(0, side->front().rfind('/')));
  for (const std::string& folder : folders)
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) listed.insert(folder + "/" + entry->d_name);
      ::closedir(dir);
    }
  std::int64_t errors = 0;
  for (std::size_t i = 0; i < paths.sources.size(); ++i)
    if (listed.count(paths.targets[i]) != 0 || listed.count(paths.sources[i]) == 0) ++errors;
  return errors;
}

bool plainCopy(const char* from, const char* to) {
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  const int out = ::fstat(in, &st) == 0 ? ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  if (out < 0) {
    ::close(in);
    return false;
  }
  off_t done = 0;
  while (done < st.st_size) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(st.st_size - done), 0);
    if (n <= 0) break;
    done += n;
  }
  char buffer[kCopyBytes];
  for (ssize_t n; done < st.st_size && (n = ::read(in, buffer, sizeof buffer)) > 0; done += n)
    if (::write(out, buffer, static_cast<std::size_t>(n)) != n) break;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  bool ok = done == st.st_size && ::fchmod(out, st.st_mode & 07777) == 0 && ::futimens(out, times) == 0;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(to);
  return ok;
}

std::optional<Trial> renamePlain(std::int64_t n) {
  const Folder folder(scratchRoot);
  const PlainPaths paths = plainPaths(folder.path(), makeFiles(folder.path(), n, 0), folder.path());
  std::int64_t failures = listingChecks(paths);
  const Stopwatch watch;
  for (std::size_t i = 0; i < paths.sources.size(); ++i)
    if (::renameat2(AT_FDCWD, paths.sources[i].c_str(), AT_FDCWD, paths.targets[i].c_str(), RENAME_NOREPLACE) != 0)
      ++failures;
  const Trial trial = watch.stop();
  return failures == 0 ? std::optional(trial) : std::nullopt;
}

// The least record a recorded run can keep, as plain calls: the plan (the
// folder once, then each row's two names and the identity read before it
// moves) written and synced before the first move, then a row number and
// an outcome per row, appended and synced every 8192 rows as the worker
// batches its notes. The file is made in the scratch root, as each session
// keeps its records outside the renamed folder.
class PlainRecord {
 public:
  explicit PlainRecord(const std::string& folder) {
    std::string pattern = scratchRoot + "/record-XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) ::unlink(pattern.c_str());
    plan_ = folder;
    plan_.push_back('\0');
  }
  PlainRecord(const PlainRecord&) = delete;
  PlainRecord& operator=(const PlainRecord&) = delete;
  ~PlainRecord() {
    if (fd_ >= 0) ::close(fd_);
  }
  void planRow(const std::string& from, const std::string& to, const struct stat& st) {
    plan_.append(from).push_back('\0');
    plan_.append(to).push_back('\0');
    for (const std::uint64_t field : {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                                      static_cast<std::uint64_t>(st.st_size),
                                      static_cast<std::uint64_t>(st.st_mtim.tv_sec * 1'000'000'000 + st.st_mtim.tv_nsec)})
      plan_.append(reinterpret_cast<const char*>(&field), sizeof field);
  }
  bool writePlan() { return put(plan_); }
  bool outcome(std::uint32_t row, bool done) {
    outcomes_.append(reinterpret_cast<const char*>(&row), sizeof row).push_back(done ? 1 : 2);
    return outcomes_.size() < 8192 * 5 || put(outcomes_);
  }
  bool finish() { return outcomes_.empty() || put(outcomes_); }

 private:
  bool put(std::string& bytes) {
    const bool ok = fd_ >= 0 && ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::fdatasync(fd_) == 0;
    bytes.clear();
    return ok;
  }

  int fd_ = -1;
  std::string plan_;
  std::string outcomes_;
};

// Plain calls doing what a recorded move must on each of the names, relative
// to the open folder: the entry's identity read (lstat), the entry moved with
// the no-replace rename, and the least record (PlainRecord). planFirst reads
// every identity before the first move, as a rename must that records them
// all before it acts; otherwise each is read just before its move, as an
// undo checks it against the identities its plan already holds.
std::int64_t identitiesAndMoves(const std::string& folder, const std::vector<std::string>& from,
                                const std::vector<std::string>& to, bool planFirst) {
  std::int64_t failures = 0;
  const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  PlainRecord record(folder);
  struct stat st {};
  const auto identity = [&](std::size_t i) { failures += ::fstatat(at, from[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0; };
  const auto move = [&](std::size_t i) {
    const bool moved = ::renameat2(at, from[i].c_str(), at, to[i].c_str(), RENAME_NOREPLACE) == 0;
    failures += !moved;
    failures += !record.outcome(static_cast<std::uint32_t>(i), moved);
  };
  if (planFirst) {
    for (std::size_t i = 0; i < from.size(); ++i) {
      identity(i);
      record.planRow(from[i], to[i], st);
    }
    failures += !record.writePlan();
    for (std::size_t i = 0; i < from.size(); ++i) move(i);
  } else {
    for (std::size_t i = 0; i < from.size(); ++i) record.planRow(from[i], to[i], st);
    failures += !record.writePlan();
    for (std::size_t i = 0; i < from.size(); ++i) {
      identity(i);
      move(i);
    }
  }
  failures += !record.finish();
  ::close(at);
  return failures;
}

// Fresh camera files and their new names, bare, in the order of the rows.
struct NamedFiles {
  explicit NamedFiles(std::int64_t n) : names(makeFiles(folder.path(), n, 0)) {
    for (std::int64_t i = 0; i < n; ++i) targets.push_back(targetName(i, n));
  }
  Folder folder{scratchRoot};
  std::vector<std::string> names;
  std::vector<std::string> targets;
};

std::optional<Trial> renameSafeFloor(std::int64_t n) {
  const NamedFiles files(n);
  std::int64_t failures = listingChecks(plainPaths(files.folder.path(), files.names, files.folder.path()));
  const Stopwatch watch;
  failures += identitiesAndMoves(files.folder.path(), files.names, files.targets, true);
  const Trial trial = watch.stop();
  return failures == 0 ? std::optional(trial) : std::nullopt;
}

std::optional<Trial> testPassPlain(const PlainPaths& paths) {
  const Stopwatch watch;
  const std::int64_t errors = existenceChecks(paths);
  const Trial trial = watch.stop();
  return errors == 0 ? std::optional(trial) : std::nullopt;
}

// The floor of a whole rename: the folder listed once, each camera name
// turned into its new one ("DSC000001.jpg" -> "IMAGE000001.jpg", the names
// the dialog gives the same files) and renamed, in the listing's order.
std::vector<std::string> listedNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

// "DSC000001.jpg" -> "IMAGE000001.jpg", appended in place: the floors build
// each name inside the timed loop, so no temporary strings.
void appendImageName(std::string& out, const std::string& cameraName) {
  out += "IMAGE";
  out.append(cameraName, 3);
}

std::optional<Trial> jobRenameFloor(std::int64_t n) {
  const Folder folder(scratchRoot);
  makeFiles(folder.path(), n, 0);
  const std::string prefix = folder.path() + "/";
  std::int64_t renamed = 0;
  const Stopwatch watch;
  const std::vector<std::string> names = listedNames(folder.path());
  std::string from = prefix;
  std::string to = prefix;
  for (const std::string& name : names) {
    from.resize(prefix.size());
    from += name;
    to.resize(prefix.size());
    appendImageName(to, name);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) ++renamed;
  }
  const Trial trial = watch.stop();
  return renamed == n && exists(folder.path() + "/" + targetName(n - 1, n)) ? std::optional(trial) : std::nullopt;
}

// The same job done as safely as a recorded rename must: the listing, then
// every identity read before the first entry moves (identitiesAndMoves).
std::optional<Trial> jobRenameSafeFloor(std::int64_t n) {
  const Folder folder(scratchRoot);
  makeFiles(folder.path(), n, 0);
  const Stopwatch watch;
  const std::vector<std::string> names = listedNames(folder.path());
  std::vector<std::string> targets;
  targets.reserve(names.size());
  for (const std::string& name : names) appendImageName(targets.emplace_back(), name);
  const std::int64_t failures = identitiesAndMoves(folder.path(), names, targets, true);
  const Trial trial = watch.stop();
  return failures == 0 && static_cast<std::int64_t>(names.size()) == n ? std::optional(trial) : std::nullopt;
}

// A fresh copy of the sources into an empty destination by copyAll, which
// answers how many copies failed.
template <class CopyAll>
std::optional<Trial> timeCopies(const std::string& sources, const std::vector<std::string>& names, CopyAll copyAll) {
  const Folder destination(scratchRoot);
  settle(destination.path());
  const PlainPaths paths = plainPaths(sources, names, destination.path());
  std::int64_t failures = listingChecks(paths);
  const Stopwatch watch;
  failures += copyAll(paths, destination.path());
  const Trial trial = watch.stop();
  return failures == 0 ? std::optional(trial) : std::nullopt;
}

std::int64_t copyPlain(const PlainPaths& paths, const std::string&) {
  std::int64_t failures = 0;
  for (std::size_t i = 0; i < paths.sources.size(); ++i)
    if (!plainCopy(paths.sources[i].c_str(), paths.targets[i].c_str())) ++failures;
  return failures;
}

// The least any copy costs that cannot be mistaken for a finished one: the
// plain copy written under a temporary name, each 256 files synced, then
// moved to its name with the no-replace rename. No goal: it shows how much
// of copy_10k the safe form itself takes.
std::int64_t copySafeFloor(const PlainPaths& paths, const std::string& destination) {
  std::int64_t failures = 0;
  const int folder = ::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<std::string> batch;
  const auto publish = [&] {
    ::syncfs(folder);
    for (std::size_t j = 0; j < batch.size(); j += 2)
      if (::renameat2(AT_FDCWD, batch[j].c_str(), AT_FDCWD, batch[j + 1].c_str(), RENAME_NOREPLACE) != 0)
        ++failures;
    batch.clear();
  };
  for (std::size_t i = 0; i < paths.sources.size(); ++i) {
    std::string temporary = destination + "/.part-" + std::to_string(i);
    if (!plainCopy(paths.sources[i].c_str(), temporary.c_str())) ++failures;
    batch.push_back(std::move(temporary));
    batch.push_back(paths.targets[i]);
    if (batch.size() == 2 * 256) publish();
  }
  publish();
  ::close(folder);
  return failures;
}

std::optional<Trial> undoPlain(std::int64_t n) {
  const Folder folder(scratchRoot);
  const PlainPaths paths = plainPaths(folder.path(), makeFiles(folder.path(), n, 0), folder.path());
  std::int64_t failures = existenceChecks(paths);
  for (std::size_t i = 0; i < paths.sources.size(); ++i)
    if (::renameat2(AT_FDCWD, paths.sources[i].c_str(), AT_FDCWD, paths.targets[i].c_str(), RENAME_NOREPLACE) != 0)
      ++failures;
  settle(folder.path());
  const Stopwatch watch;
  for (std::size_t i = paths.sources.size(); i-- > 0;)
    if (::renameat2(AT_FDCWD, paths.targets[i].c_str(), AT_FDCWD, paths.sources[i].c_str(), RENAME_NOREPLACE) != 0)
      ++failures;
  const Trial trial = watch.stop();
  return failures == 0 ? std::optional(trial) : std::nullopt;
}

std::optional<Trial> undoSafeFloor(std::int64_t n) {
  const NamedFiles files(n);
  std::int64_t failures = identitiesAndMoves(files.folder.path(), files.names, files.targets, false);
  settle(files.folder.path());
  const Stopwatch watch;
  failures += identitiesAndMoves(files.folder.path(), files.targets, files.names, false);
  const Trial trial = watch.stop();
  return failures == 0 ? std::optional(trial) : std::nullopt;
}

std::optional<Trial> recoverPlain(const InterruptedRename& interrupted, std::int64_t n) {
  std::int64_t there = 0;
  struct stat st {};
  const Stopwatch watch;
  for (const std::string& path : interrupted.newNames) there += ::lstat(path.c_str(), &st) == 0 ? 1 : 0;
  const Trial trial = watch.stop();
  return there == n / 2 ? std::optional(trial) : std::nullopt;
}

// ---- The cases: each times its sides in turns --------------------------------

void BM_Rename(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  leastOfEach(state, kRenameTrials,
              {{"kavrin", "the rename did not rename every file to its name", [n] { return renameKavrin(n); }},
               {"plain", "the plain renames failed", [n] { return renamePlain(n); }},
               {"safe_floor", "the plain identities and renames failed", [n] { return renameSafeFloor(n); }}});
}

// Both sides ask about the same files, looked up once before.
void BM_TestPass(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const Folder folder(scratchRoot);
  const std::vector<std::string> names = makeFiles(folder.path(), n, 0);
  const PlainPaths paths = plainPaths(folder.path(), names, folder.path());
  existenceChecks(paths);
  Session previewed(folder.path(), names);
  previewed.dlg.onCommand(kPreviewButton);
  const char* wrong = "the test pass found errors or other names";
  leastOfEach(state, kTestPassTrials,
              {{"kavrin", wrong, [&] { return testPassKavrin(folder.path(), names); }},
               {"again", wrong, [&] { return testPassAgainKavrin(previewed, n); }},
               {"plain", "the plain checks found errors", [&] { return testPassPlain(paths); }}});
}

void BM_JobRename(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  leastOfEach(state, kRenameTrials,
              {{"kavrin", "the rename did not rename every file to its name", [n] { return jobRenameKavrin(n); }},
               {"floor", "the floor's renames failed", [n] { return jobRenameFloor(n); }},
               {"safe_floor", "the safe floor's renames failed", [n] { return jobRenameSafeFloor(n); }}});
}

void BM_Copy(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const Folder sources(scratchRoot);
  const std::vector<std::string> names = makeFiles(sources.path(), n, kCopyBytes);
  leastOfEach(state, kCopyTrials,
              {{"kavrin", "the copy did not copy every file whole", [&] { return copyKavrin(sources.path(), names); }},
               {"plain", "the plain copies failed", [&] { return timeCopies(sources.path(), names, copyPlain); }},
               {"safe_floor", "the safe plain copies failed",
                [&] { return timeCopies(sources.path(), names, copySafeFloor); }}});
}

void BM_Undo(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  leastOfEach(state, kRenameTrials,
              {{"kavrin", "the undo did not bring every file back", [n] { return undoKavrin(n); }},
               {"plain", "the plain renames back failed", [n] { return undoPlain(n); }},
               {"safe_floor", "the plain checked renames back failed", [n] { return undoSafeFloor(n); }}});
}

void BM_Recover(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const InterruptedRename interrupted(n, kUnrecordedBatch);
  leastOfEach(state, kRecoverTrials,
              {{"kavrin", "the probe did not find every row's state", [&] { return recoverKavrin(interrupted, n); }},
               {"plain", "the lstat loop found other entries", [&] { return recoverPlain(interrupted, n); }}});
}

// One iteration each: the case repeats its runs itself (leastOfEach).
void registerCases() {
  const auto add = [](const char* name, void (*function)(benchmark::State&), std::int64_t rows) {
    benchmark::RegisterBenchmark(name, function)->Arg(rows)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
  };
  add("BM_Rename", BM_Rename, kRenameRows);
  add("BM_TestPass", BM_TestPass, kRenameRows);
  add("BM_JobRename", BM_JobRename, kRenameRows);
  add("BM_Copy", BM_Copy, kCopyRows);
  add("BM_Undo", BM_Undo, kRenameRows);
  add("BM_Recover", BM_Recover, kRenameRows);
}

// The ratio of two sides of one case.
bench::Ratio sides(const char* name, const char* function, std::int64_t rows, const char* side, const char* against) {
  const std::string bm = std::string(function) + "/" + std::to_string(rows) + "/iterations:1/manual_time#";
  return {name, bm + side + "_ms", bm + against + "_ms"};
}

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  const std::optional<std::string> root = bench::makeScratchRoot("opbench");
  if (!root) return 1;
  scratchRoot = *root;
  registerCases();
  const std::vector<bench::Ratio> ratios = {
      sides("rename_100k", "BM_Rename", kRenameRows, "kavrin", "plain"),
      sides("rename_safe_floor_100k", "BM_Rename", kRenameRows, "safe_floor", "plain"),
      sides("testpass_100k", "BM_TestPass", kRenameRows, "kavrin", "plain"),
      sides("testpass_again_100k", "BM_TestPass", kRenameRows, "again", "plain"),
      sides("job_rename_100k", "BM_JobRename", kRenameRows, "kavrin", "floor"),
      sides("job_rename_safe_floor_100k", "BM_JobRename", kRenameRows, "safe_floor", "floor"),
      sides("copy_10k", "BM_Copy", kCopyRows, "kavrin", "plain"),
      sides("copy_safe_floor_10k", "BM_Copy", kCopyRows, "safe_floor", "plain"),
      sides("undo_100k", "BM_Undo", kRenameRows, "kavrin", "plain"),
      sides("undo_safe_floor_100k", "BM_Undo", kRenameRows, "safe_floor", "plain"),
      sides("recover_100k", "BM_Recover", kRenameRows, "kavrin", "plain"),
  };
  const std::vector<std::string> details = {
      "file system: " + bench::fileSystemName(scratchRoot.c_str()) + " (" + scratchRoot + ")",
      "rows: rename " + std::to_string(kRenameRows) + ", test pass " + std::to_string(kRenameRows) + ", copy " +
          std::to_string(kCopyRows) + " files of " + std::to_string(kCopyBytes) + " bytes",
      "goals: rename_100k at most 1.2, testpass_100k at most 0.5, job_rename_100k at most 1.15, copy_10k at most "
      "1.6, undo_100k at most 1.3, recover_100k at most 2.0",
      "copy_safe_floor_10k has no goal: plain calls doing what a copy must (temporary name, sync, no-replace "
      "rename), the least copy_10k can be",
      "rename_safe_floor_100k has no goal: plain calls doing what a recorded rename must (every entry's identity "
      "read before the first no-replace rename, the least record written and synced), the least rename_100k can be",
      "job_rename_safe_floor_100k has no goal: the floor's listing and renames, with every identity read before "
      "the first rename and the least record, as a recorded rename must; the least job_rename_100k can be",
      "undo_safe_floor_100k has no goal: plain calls doing what a checked undo must (each entry's identity read "
      "just before its no-replace rename back, the least record), the least undo_100k can be",
      "each case times its sides in turns, so that a slow spell of the machine slows both sides of a ratio",
  };
  const int status = bench::runAndPrintRatios(argc, argv, ratios, details);
  removeTree(scratchRoot);
  return status;
}
