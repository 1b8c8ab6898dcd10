// Crash tests: a rename, a copy of files, a copy of folder trees, or the undo
// of one, run by a child process (the core without a window) and killed with
// SIGKILL at a random point; then the recovery the dialog offers when it
// starts, answered with "finish" or with "reverse". Afterwards every file is
// whole under exactly one name, in the state chosen, and no temporary and no
// open record is left.
//
// After a finish, the Undo of the restarted dialog takes everything back.
//
// Further cases answer otherwise: "leave", after which no file is left
// under a hidden name and each one moved from there is named; a recovery
// killed too, after which finish and reverse still mean the operation done
// and the state before it; and a second recovery started while the dialog
// asks, which is refused and names the dialog's process.
//
// The kill comes when a random number of names in the work folder have
// changed (appeared or gone), polled. KAVRIN_CRASH_FILES (default 1000) and
// KAVRIN_CRASH_KILLS (per case, default 2: one finish, one reverse) set the
// size; the seed is printed, and KAVRIN_CRASH_SEED gives the same kill
// points again.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

#include "fakes/scripted_window_kit.h"
#include "operations/crash_scenario.h"
#include "operations/operation_history.h"
#include "operations/record_reading.h"
#include "operations/recovery.h"
#include "operations/tree_snapshot.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

extern char** environ;

namespace kavrin::testing {
namespace {

using crash::Scenario;

// What follows the kill.
enum class Then {
  Recover,        // the dialog finishes or reverses it, by turns
  Leave,          // the dialog leaves it as it is
  RecoverTwice,   // a recovery is killed too; then the dialog finishes or reverses
  TwoRecoveries,  // a second recovery starts while the dialog asks
};

struct CrashCase {
  const char* name;
  Scenario scenario;
  bool killUndo;  // the operation runs whole; its undo is killed
  Then then = Then::Recover;
};

// The case's name in test listings, instead of its bytes.
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

constexpr CrashCase kCrashCases[] = {
    {"Rename", Scenario::Rename, false},
    {"CopyFiles", Scenario::CopyFiles, false},
    {"CopyTrees", Scenario::CopyTrees, false},
    {"UndoRename", Scenario::Rename, true},
    {"UndoCopyTrees", Scenario::CopyTrees, true},
    {"Renumber", Scenario::Renumber, false},
    {"UndoRenumber", Scenario::Renumber, true},
    {"LeaveRenumber", Scenario::Renumber, false, Then::Leave},
    {"LeaveUndoRenumber", Scenario::Renumber, true, Then::Leave},
    {"RecoverTwiceRename", Scenario::Rename, false, Then::RecoverTwice},
    {"RecoverTwiceCopyFiles", Scenario::CopyFiles, false, Then::RecoverTwice},
    {"RecoverTwiceRenumber", Scenario::Renumber, false, Then::RecoverTwice},
    {"RecoverTwiceUndoRename", Scenario::Rename, true, Then::RecoverTwice},
    {"TwoRecoveriesRename", Scenario::Rename, false, Then::TwoRecoveries},
};

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::uint64_t runSeed() {
  static const std::uint64_t seed = envNumber("KAVRIN_CRASH_SEED", std::random_device()());
  return seed;
}

// ---- the files -------------------------------------------------------------

void makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

// The sources, and the user's own entries the operation must leave alone:
// a file beside the sources, a file in the destination, and for trees a
// folder at the first row's target (the copy merges into it) with files.
void makeScenario(const std::string& work, Scenario scenario, std::size_t files) {
  const std::string in = work + "/" + crash::kSources;
  const std::string dest = work + "/" + crash::kDestination;
  makeFolder(in);
  makeFolder(dest);
  writeFile(in + "/unrelated.txt", "not in the list");
  writeFile(dest + "/mine.txt", "the user's own");
  std::size_t serial = 0;
  for (const crash::ScenarioRow& row : crash::scenarioRows(scenario, files)) {
    const std::string source = work + "/" + row.source;
    if (scenario != Scenario::CopyTrees) {
      writeFile(source, crash::fileContents(serial++));
      continue;
    }
    makeFolder(source);
    for (const char* folder : crash::kTreeFolders) makeFolder(source + "/" + folder);
    for (const crash::TreePart& part : crash::kTreeParts)
      for (int k = 0; k < part.files; ++k)
        writeFile(source + "/" + part.folder + crash::numbered(part.prefix, k, ".dat"), crash::fileContents(serial++));
  }
  if (scenario == Scenario::CopyTrees) {
    const std::string merged = dest + "/" + crash::scenarioRows(scenario, files).front().preview;
    makeFolder(merged);
    makeFolder(merged + "/sub");
    writeFile(merged + "/mine.txt", "kept through the merge");
    writeFile(merged + "/sub/own.txt", "kept too");
  }
}

// The work folder once every row is done: renamed in place, or copied into
// the destination (a folder that stood there already is merged into).
TreeSnapshot afterRows(const TreeSnapshot& before, Scenario scenario, std::size_t files) {
  TreeSnapshot after = before;
  if (scenario == Scenario::Renumber) {  // a new order of the same names: every file taken out first
    std::vector<std::pair<std::string, SnapshotEntry>> moved;
    for (const crash::ScenarioRow& row : crash::scenarioRows(scenario, files))
      moved.emplace_back(std::string(crash::kSources) + "/" + row.preview, before.at(row.source));
    for (const auto& [path, entry] : moved) after[path] = entry;
    return after;
  }
  for (const crash::ScenarioRow& row : crash::scenarioRows(scenario, files)) {
    if (scenario == Scenario::Rename) {
      auto node = after.extract(row.source);
      node.key() = std::string(crash::kSources) + "/" + row.preview;
      after.insert(std::move(node));
      continue;
    }
    const std::string target = std::string(crash::kDestination) + "/" + row.preview;
    after.emplace(target, before.at(row.source));
    const std::string inside = row.source + "/";
    for (auto it = before.lower_bound(inside); it != before.end() && it->first.starts_with(inside); ++it)
      after.emplace(target + it->first.substr(row.source.size()), it->second);
  }
  return after;
}

// ---- the child ---------------------------------------------------------------

// errors: a file its standard error goes to ("": the test's own).
pid_t spawnChild(const std::vector<std::string>& args, const std::string& errors = "") {
  std::vector<char*> argv;
  std::string program = KAVRIN_CRASH_CHILD;
  argv.push_back(program.data());
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (!errors.empty())
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int runChild(const std::vector<std::string>& args, const std::string& errors = "") {
  const pid_t pid = spawnChild(args, errors);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return exitCode(status);
}

struct Kill {
  bool killed = false;  // false: the child ended by itself first
  std::size_t seen = 0;  // names changed when the kill came
};

// The inode at each name of a folder, as its listing tells (no stat): a
// new order of the same names shows here and not in the names.
std::map<std::string, ino_t> inodesOf(const std::string& folder) {
  std::map<std::string, ino_t> inodes;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr) inodes[entry->d_name] = entry->d_ino;
  if (dir) ::closedir(dir);
  return inodes;
}

std::size_t inodesApart(const std::map<std::string, ino_t>& now, const std::map<std::string, ino_t>& start) {
  std::size_t apart = 0;
  for (const auto& [name, inode] : start) {
    const auto it = now.find(name);
    if (it == now.end() || it->second != inode) ++apart;
  }
  return apart;
}

// How far an operation has gone: names of the work folder changed since
// start, or for a new order of the same names, names that stand on another
// file than at the start.
class Changes {
 public:
  Changes(Scenario scenario, const std::string& work)
      : work_(work), inSources_(work + "/" + crash::kSources), byInode_(scenario == Scenario::Renumber),
        startNames_(namesOf(work)), startInodes_(inodesOf(inSources_)) {}

  std::size_t now() const {
    return byInode_ ? inodesApart(inodesOf(inSources_), startInodes_) : namesApart(namesOf(work_), startNames_);
  }

 private:
  std::string work_;
  std::string inSources_;
  bool byInode_;
  std::set<std::string> startNames_;
  std::map<std::string, ino_t> startInodes_;
};

// The rows of a new order that change the file at their name.
std::size_t rowsThatMove(std::size_t files) {
  std::size_t moving = 0;
  for (const crash::ScenarioRow& row : crash::scenarioRows(Scenario::Renumber, files))
    if (row.source != std::string(crash::kSources) + "/" + row.preview) ++moving;
  return moving;
}

// Kills the child once at least `threshold` changes have shown since start.
Kill killWhen(pid_t pid, const Changes& changes, std::size_t threshold) {
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return {false, changes.now()};
    const std::size_t seen = threshold == 0 ? 0 : changes.now();
    if (seen >= threshold) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return {WIFSIGNALED(status), seen};
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// ---- the recovery ------------------------------------------------------------

struct Recovery {
  bool asked = false;  // the dialog found an interrupted operation and asked what to do
  std::vector<RecordedMessage> messages;
  bool allSealed = true;
  std::string doneAsAsked;    // "16973 of 20000": the rows the question said were done
  std::string doneInHistory;  // the same of the recovered operation, as the history shows it after
};

// "16973 of 20000" from the question's "16973 of 20000 rows were done."
std::string doneCount(const Text& question) {
  const std::string text = toUtf8(question);
  const std::size_t end = text.find(" rows were done");
  const std::size_t start = text.rfind('\n', end);
  return end == std::string::npos || start == std::string::npos ? "" : text.substr(start + 1, end - start - 1);
}

// The oldest record still open: the operation a recovery takes (those after
// it are its interrupted recoveries).
Text oldestOpen(const PosixRecordStore& records) {
  Text id;
  for (const RecordName& name : records.list())
    if (name.open) id = name.id;
  return id;
}

// What the dialog does when it starts, answered finish (Yes), reverse (No)
// or leave (Cancel); whileAsking runs while it asks.
Recovery recover(const TempFolder& state, MessageAnswer answer,
                 const std::function<void(const RecordedMessage&)>& whileAsking = {}) {
  ScriptedWindowKit kit;
  PosixFileSystem fs;
  PosixRecordStore records(state.path());
  CMainDlg dlg(kit, fs);
  dlg.records = &records;
  kit.whileAsking = whileAsking;
  kit.answerNext(answer);
  const Text operation = oldestOpen(records);
  dlg.restoreOperations();
  kit.serveUntil([&] { return !dlg.operationRunning(); });
  Recovery recovery;
  recovery.messages = kit.messages;
  for (const RecordedMessage& message : kit.messages)
    if (message.buttons == MessageButtons::YesNoCancel) {
      recovery.asked = true;
      recovery.doneAsAsked = doneCount(message.text);
    }
  Text why;
  if (const auto record = operation.empty() ? nullptr : readSoundRecord(records, operation, why)) {
    const HistoryEntry entry = describeRecord(*record);
    recovery.doneInHistory = std::to_string(entry.doneRows) + " of " + std::to_string(entry.rows);
  } else {
    recovery.doneInHistory = "unread: " + toUtf8(operation) + " " + toUtf8(why);
  }
  for (const RecordName& name : records.list()) recovery.allSealed = recovery.allSealed && !name.open;
  return recovery;
}

// The dialog started again after a finish: its Undo takes back the whole
// operation, the rows done before the kill and those the finish did.
// Answers the messages it showed, or nothing when no undo was offered.
std::optional<std::vector<RecordedMessage>> undoAfterRestart(const TempFolder& state) {
  ScriptedWindowKit kit;
  PosixFileSystem fs;
  PosixRecordStore records(state.path());
  CMainDlg dlg(kit, fs);
  dlg.records = &records;
  dlg.restoreOperations();
  if (!dlg.indexList.undoAvailable()) return std::nullopt;
  dlg.onCommand(kUndoButton);
  kit.serveUntil([&] { return !dlg.operationRunning(); });
  return kit.messages;
}

// The names of our hidden temporaries below top.
std::vector<std::string> hiddenNames(const TreeSnapshot& snapshot) {
  std::vector<std::string> hidden;
  for (const auto& [path, entry] : snapshot)
    if (path.substr(path.rfind('/') + 1).starts_with(".kavrin-")) hidden.push_back(path);
  return hidden;
}

// Every file's contents, sorted: equal when no file was lost, cut or doubled,
// whatever names they stand under.
std::vector<std::string> contentsOf(const TreeSnapshot& snapshot) {
  std::vector<std::string> contents;
  for (const auto& [path, entry] : snapshot)
    if (entry.kind == 'f') contents.push_back(entry.bytes);
  std::sort(contents.begin(), contents.end());
  return contents;
}

std::string allTexts(const std::vector<RecordedMessage>& messages) {
  std::string text;
  for (const RecordedMessage& message : messages) text += "[" + toUtf8(message.text) + "]\n";
  return text;
}

// ---- the cases ---------------------------------------------------------------

class CrashRecovery : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashRecovery, EveryFileEndsWholeInTheStateChosen) {
  const CrashCase& c = GetParam();
  const std::size_t files = envNumber("KAVRIN_CRASH_FILES", 1000);
  const std::size_t kills = envNumber("KAVRIN_CRASH_KILLS", 2);
  const std::uint64_t seed = runSeed();
  std::uint32_t caseTag = 0;  // each case its own kill points from the one seed
  for (const char* p = c.name; *p; ++p) caseTag = caseTag * 31 + static_cast<unsigned char>(*p);
  std::seed_seq seeds{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32), caseTag};
  std::mt19937_64 random(seeds);
  std::printf("crash %s: KAVRIN_CRASH_SEED=%llu, %zu files, %zu kills\n", c.name,
              static_cast<unsigned long long>(seed), files, kills);
  const std::string scenario = crash::nameOf(c.scenario);

  for (std::size_t trial = 0; trial < kills; ++trial) {
    const bool finish = trial % 2 == 0;
    SCOPED_TRACE("KAVRIN_CRASH_SEED=" + std::to_string(seed) + " trial " + std::to_string(trial) +
                 (finish ? " (finish)" : " (reverse)"));
    const TempFolder work;
    const TempFolder state;  // the records, as $XDG_STATE_HOME/Kavrin would hold them
    makeScenario(work.native(), c.scenario, files);
    TreeSnapshot start = snapshotOf(work.native());
    TreeSnapshot target = afterRows(start, c.scenario, files);
    std::vector<std::string> args = {scenario, "run", work.native(), state.native(), std::to_string(files)};
    if (c.killUndo) {
      ASSERT_EQ(runChild(args), 0) << "the operation to undo did not run whole";
      ASSERT_EQ(differences(snapshotOf(work.native()), target), "");
      args[1] = "undo";
      std::swap(start, target);
    }
    const Changes changes(c.scenario, work.native());
    const std::size_t total = c.scenario == Scenario::Renumber ? rowsThatMove(files)
                                                               : namesApart(namesOf(start), namesOf(target));
    const std::size_t threshold = std::uniform_int_distribution<std::size_t>(0, total - 1)(random);

    const Kill kill = killWhen(spawnChild(args), changes, threshold);
    // A recovery killed in turn: the dialog's choice, or the other one.
    const bool firstFinish = trial % 4 < 2 ? finish : !finish;
    std::optional<Kill> firstRecovery;
    if (c.then == Then::RecoverTwice) {
      const Changes again(c.scenario, work.native());
      // A new order shows by inodes: the rows moved so far are left to a
      // reverse, the others to a finish.
      const std::size_t left =
          c.scenario != Scenario::Renumber ? namesApart(namesOf(work.native()), namesOf(firstFinish ? target : start))
          : firstFinish                    ? total - std::min(total, kill.seen)
                                           : kill.seen;
      const std::size_t at = left == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, left - 1)(random);
      std::vector<std::string> recovering = args;
      recovering[1] = firstFinish ? "finish" : "reverse";
      firstRecovery = killWhen(spawnChild(recovering), again, at);
    }
    const std::vector<std::string> hiddenBefore = hiddenNames(snapshotOf(work.native()));
    if (c.then == Then::TwoRecoveries) {
      // Held by a recovery of this process, the operation is not offered by
      // the dialog: it names the holder and changes nothing.
      PosixRecordStore records(state.path());
      const RecoverySearch first = takeRecovery(records, [](TextView, TextView) {});
      if (first.recovery) {
        const TreeSnapshot before = snapshotOf(work.native());
        const Recovery refused = recover(state, MessageAnswer::Yes);
        EXPECT_FALSE(refused.asked);
        EXPECT_NE(allTexts(refused.messages)
                      .find("is being recovered by process " + std::to_string(::getpid()) + " (kavrin_core_tests)"),
                  std::string::npos)
            << allTexts(refused.messages);
        EXPECT_EQ(differences(snapshotOf(work.native()), before), "");
      }
    }
    // A second recovery while the dialog asks the user.
    const TempFolder scratch;
    const std::string secondErrors = scratch.native() + "/second.err";
    int secondExit = -1;
    const auto whileAsking = [&](const RecordedMessage& message) {
      if (c.then != Then::TwoRecoveries || message.buttons != MessageButtons::YesNoCancel) return;
      std::vector<std::string> second = args;
      second[1] = finish ? "reverse" : "finish";
      secondExit = runChild(second, secondErrors);
    };
    const MessageAnswer answer = c.then == Then::Leave ? MessageAnswer::Cancel
                                 : finish             ? MessageAnswer::Yes
                                                      : MessageAnswer::No;
    const Recovery recovery = recover(state, answer, whileAsking);
    const TreeSnapshot now = snapshotOf(work.native());
    std::printf("  trial %zu: %s at %zu of %zu changed names;%s %s\n", trial, kill.killed ? "killed" : "ended",
                kill.seen, total,
                firstRecovery ? (firstRecovery->killed ? " its recovery killed;" : " its recovery ended;") : "",
                !recovery.asked                 ? "nothing to recover"
                : c.then == Then::Leave         ? "recovered: leave"
                : finish                        ? "recovered: finish"
                                                : "recovered: reverse");

    EXPECT_TRUE(recovery.allSealed) << "an interrupted record was left open";
    if (recovery.asked) {
      EXPECT_EQ(recovery.doneInHistory, recovery.doneAsAsked) << "the history counts otherwise";
    }
    if (c.then == Then::Leave) {
      EXPECT_EQ(hiddenNames(now), std::vector<std::string>()) << "a file was left under a hidden name";
      EXPECT_TRUE(contentsOf(now) == contentsOf(start)) << "a file was lost or doubled";
      for (const std::string& hidden : hiddenBefore)
        EXPECT_NE(allTexts(recovery.messages).find(hidden), std::string::npos)
            << hidden << " was moved without a word:\n"
            << allTexts(recovery.messages);
      continue;
    }
    if (c.then == Then::TwoRecoveries && recovery.asked) {
      const std::string says = readFile(secondErrors);
      EXPECT_EQ(secondExit, 3) << "the second recovery was not refused: " << says;
      EXPECT_NE(says.find("process " + std::to_string(::getpid()) + " (kavrin_core_tests)"), std::string::npos)
          << says;
    }
    if (recovery.asked) {
      // The question, then what was done: a message of its own only when
      // every row went through (rows left undone make it a warning). A
      // recovery killed while it wrote its plan leaves a record torn at its
      // start, which the dialog reports as well (nothing of it was done).
      std::size_t torn = 0;
      if (c.then == Then::RecoverTwice)
        for (const RecordedMessage& message : recovery.messages)
          if (message.text.find(u"belongs to an operation that did not end, but") != Text::npos) ++torn;
      EXPECT_EQ(recovery.messages.size() - torn, 2u) << allTexts(recovery.messages);
      EXPECT_TRUE(!recovery.messages.empty() && recovery.messages.back().icon == MessageIcon::Information)
          << "the recovery left rows undone:\n" << allTexts(recovery.messages);
      EXPECT_EQ(differences(now, finish ? target : start), "");
      if (finish && !c.killUndo) {
        const auto undone = undoAfterRestart(state);
        ASSERT_TRUE(undone.has_value()) << "no undo offered for the finished operation";
        EXPECT_EQ(undone->size(), 0u) << allTexts(*undone);
        EXPECT_EQ(differences(snapshotOf(work.native()), start), "") << "after the undo of the finished operation";
      }
    } else if (!kill.killed) {
      EXPECT_EQ(differences(now, target), "");
    } else {
      // Killed before its record was whole (nothing done yet), or after it
      // ended: either way wholly in one state.
      EXPECT_TRUE(differences(now, start).empty() || differences(now, target).empty())
          << "against the state before:\n"
          << differences(now, start) << "against the state after:\n"
          << differences(now, target) << allTexts(recovery.messages);
    }
  }
}

std::string caseName(const ::testing::TestParamInfo<CrashCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Kill, CrashRecovery, ::testing::ValuesIn(kCrashCases), caseName);

}  // namespace
}  // namespace kavrin::testing
