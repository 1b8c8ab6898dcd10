// kavrin-cli and the window on the same records and projects: a project the
// window's code saved, run by the program; an operation of one undone by
// the other; Ctrl+C in the middle of a long rename; recovery after a kill.

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "fakes/scripted_window_kit.h"
#include "persistence/project_bytes.h"
#include "platform/posix/posix_atomic_file.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

// The window's logic over the scripted kit, keeping its records where the
// program keeps them.
struct Window {
  explicit Window(const CliProcess& cli) : records(fromNative(cli.recordFolder())), dlg(kit, fs) {
    dlg.records = &records;
    dlg.atomicFile = &files;
    kit.control(kStartFromEdit).text = u"1";
  }
  void addRows(const TempFolder& folder, const std::vector<std::string>& names) {
    kit.control(kCurrentPathEdit).text = folder.path();
    std::vector<IndexItem> rows;
    for (const std::string& name : names) {
      IndexItem item;
      item.Index = fromInt(static_cast<std::int64_t>(dlg.indexList.size() + rows.size() + 1));
      item.OldName = fromNative(name);
      item.Preview = u"No Info";
      item.SourcePath = folder.path(name);
      rows.push_back(std::move(item));
    }
    dlg.indexList.insertRows(dlg.indexList.size(), std::move(rows));
  }
  void commandAndFinish(int number) {
    dlg.onCommand(number);
    kit.serveUntil([&] { return !dlg.operationRunning(); });
  }

  ScriptedWindowKit kit;
  PosixFileSystem fs;
  PosixRecordStore records;
  PosixAtomicFile files;
  CMainDlg dlg;
};

class CliRecordsTest : public ::testing::Test {
 protected:
  void files(const std::vector<std::string>& names) {
    for (const std::string& name : names) writeFile(work.native(name), "data of " + name);
  }
  CliResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return cli.run(args, input, work.native());
  }
  std::set<std::string> names() const { return namesIn(work.native()); }
  std::set<std::string> openRecords() const {
    std::set<std::string> open;
    for (const std::string& name : namesIn(cli.recordFolder()))
      if (name.ends_with(".open")) open.insert(name);
    return open;
  }

  CliProcess cli;
  TempFolder work;
};

// The window saves a project (its rows, its template, its suffix); the
// program runs it as it stands, or with options that override its settings.
struct ProjectCase {
  const char* name;
  std::vector<std::string> options;
  std::set<std::string> after;
};

class CliProjectTest : public CliRecordsTest, public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(CliProjectTest, ProjectSavedByTheWindow) {
  files({"b.jpg", "a.jpg", "c.jpg"});
  {
    Window window(cli);
    window.addRows(work, {"b.jpg", "a.jpg"});
    window.kit.control(kFormatEdit).text = u"Shot /i";
    window.kit.control(kSuffixEdit).text = u"jpeg";
    window.kit.chooseNextPath(work.path("job.kvn"));
    window.commandAndFinish(kMenuSaveProject);
  }
  std::vector<std::string> args = {"rename", "--project", "job.kvn"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliResult result = run(args);
  EXPECT_EQ(result.status, 0) << result.err;
  std::set<std::string> expected = GetParam().after;
  expected.insert("job.kvn");
  EXPECT_EQ(names(), expected);
}

const ProjectCase kProjects[] = {
    {"AsSaved", {}, {"Shot 1.jpeg", "Shot 2.jpeg", "c.jpg"}},
    {"FormatOverridden", {"--format", "/n_/i", "--suffix", ""}, {"b_1.jpg", "a_2.jpg", "c.jpg"}},
    {"LettersAndMoreRows", {"--letters", "c.jpg"}, {"Shot A.jpeg", "Shot B.jpeg", "Shot C.jpeg"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliProjectTest, ::testing::ValuesIn(kProjects),
                         [](const auto& p) { return std::string(p.param.name); });

// The project of a copy is run by "copy"; "rename" refuses it.
TEST_F(CliRecordsTest, ProjectOfACopyIsRunByCopy) {
  files({"a.jpg"});
  const TempFolder destination;
  {
    Window window(cli);
    window.addRows(work, {"a.jpg"});
    window.kit.control(kFormatEdit).text = u"Copy /i";
    window.dlg.destination.ChangeDestination = 1;
    window.kit.control(kDestinationEdit).text = destination.path();
    window.kit.chooseNextPath(work.path("copy.kvn"));
    window.commandAndFinish(kMenuSaveProject);
  }
  const CliResult refused = run({"rename", "--project", "copy.kvn"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("run kavrin-cli copy"), std::string::npos) << refused.err;
  const CliResult copied = run({"copy", "--project", "copy.kvn"});
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(readFile(destination.native("Copy 1.jpg")), "data of a.jpg");
  EXPECT_TRUE(entryExists(work.native("a.jpg")));
}

// A project written by hand names its rows and its destination relative to
// its own folder; run from another folder, it acts there all the same, and
// its record is one that undo and the history can read.
struct RelativeProjectCase {
  const char* name;
  const char* command;
  std::u16string destination;  // "" renames in place
  std::u16string source;       // the rows' SourcePath, before the file's name
  std::set<std::string> copied;
};

class CliRelativeProjectTest : public CliRecordsTest, public ::testing::WithParamInterface<RelativeProjectCase> {};

TEST_P(CliRelativeProjectTest, PathsAreTakenFromTheProjectsFolder) {
  const RelativeProjectCase& c = GetParam();
  std::filesystem::create_directories(work.native("sub"));
  std::filesystem::create_directories(work.native("dst"));
  writeFile(work.native("sub/a.txt"), "A");
  writeFile(work.native("sub/b.txt"), "B");
  const std::u16string change = c.destination.empty() ? u"0" : u"1";
  writeFile(work.native("job.kvn"),
            projectBytes(u"[Main]\r\nCurrentPath=sub\r\nFormat=N/i\r\nType=1\r\nNumeric=1\r\nStartFrom=1\r\n"
                         u"ChangeDestination=" + change + u"\r\nDestination=" + c.destination + u"\r\nCount=2\r\n"
                         u"[Index]\r\n0=1\r\n1=2\r\n"
                         u"[1]\r\nOldName=a.txt\r\nSourcePath=" + c.source + u"a.txt\r\n"
                         u"[2]\r\nOldName=b.txt\r\nSourcePath=" + c.source + u"b.txt\r\n"));
  const CliResult acted = cli.run({c.command, "--project", work.native("job.kvn")}, "", "/");
  ASSERT_EQ(acted.status, 0) << acted.err;
  EXPECT_NE(acted.err.find("kavrin-cli undo reverses it"), std::string::npos) << acted.err;
  if (c.destination.empty())
    EXPECT_EQ(namesIn(work.native("sub")), (std::set<std::string>{"N1.txt", "N2.txt"}));
  else
    EXPECT_EQ(namesIn(work.native("dst")), c.copied);

  const CliResult history = run({"history"});
  EXPECT_EQ(history.out.find("Unreadable"), std::string::npos) << history.out;
  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(namesIn(work.native("sub")), (std::set<std::string>{"a.txt", "b.txt"}));
  EXPECT_TRUE(namesIn(work.native("dst")).empty());
}

const RelativeProjectCase kRelativeProjects[] = {
    {"RenameRows", "rename", u"", u"sub/", {}},
    {"RenameRowsWithDots", "rename", u"", u"./sub/../sub/", {}},
    {"CopyIntoRelativeDestination", "copy", u"dst", u"sub/", {"N1.txt", "N2.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliRelativeProjectTest, ::testing::ValuesIn(kRelativeProjects),
                         [](const auto& p) { return std::string(p.param.name); });

// The window renames, the program undoes; the program renames, a window
// started afterwards undoes.
TEST_F(CliRecordsTest, UndoAcrossTheWindowAndTheProgram) {
  files({"one.txt", "two.txt"});
  {
    Window window(cli);
    window.addRows(work, {"one.txt", "two.txt"});
    window.kit.control(kFormatEdit).text = u"W/i";
    window.commandAndFinish(kRenameButton);
    ASSERT_EQ(names(), (std::set<std::string>{"W1.txt", "W2.txt"}));
  }
  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(names(), (std::set<std::string>{"one.txt", "two.txt"}));

  const CliResult renamed = run({"rename", "--format", "C/i", "two.txt", "one.txt"});
  ASSERT_EQ(renamed.status, 0) << renamed.err;
  Window restarted(cli);
  restarted.dlg.restoreOperations();
  ASSERT_TRUE(restarted.dlg.indexList.undoAvailable());
  restarted.commandAndFinish(kUndoButton);
  EXPECT_EQ(names(), (std::set<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(readFile(work.native("one.txt")), "data of one.txt");
}

// A finished rename's record, damaged afterwards: history, undo and recover
// each name the damage and where it is, and nothing is touched.
struct DamageCase {
  const char* name;
  std::size_t cutFromEnd;   // bytes cut off the end
  std::size_t flipFromEnd;  // 0, or the byte from the end that is flipped
};

class CliDamagedRecordTest : public CliRecordsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CliDamagedRecordTest, EveryCommandNamesTheDamage) {
  files({"a.txt", "b.txt"});
  ASSERT_EQ(run({"rename", "--format", "N/i", "a.txt", "b.txt"}).status, 0);
  const std::set<std::string> records = namesIn(cli.recordFolder());
  ASSERT_EQ(records.size(), 1u);
  const std::string path = cli.recordFolder() + "/" + *records.begin();
  std::string bytes = readFile(path);
  // The End frame is the last 10 bytes; the outcomes' frame ends before it,
  // its last 4 bytes being its check.
  if (GetParam().flipFromEnd > 0) bytes[bytes.size() - GetParam().flipFromEnd] ^= 0x01;
  bytes.resize(bytes.size() - GetParam().cutFromEnd);
  writeFile(path, bytes);
  const std::set<std::string> before = names();

  const CliResult history = run({"history"});
  EXPECT_NE(history.out.find("damaged at byte"), std::string::npos) << history.out;
  EXPECT_EQ(history.out.find("Interrupted"), std::string::npos) << history.out;
  const CliResult undo = run({"undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.err.find("damaged at byte"), std::string::npos) << undo.err;
  EXPECT_EQ(undo.err.find("nothing to undo"), std::string::npos) << undo.err;
  const CliResult recover = run({"recover"});
  EXPECT_NE(recover.err.find("damaged at byte"), std::string::npos) << recover.err;
  EXPECT_EQ(names(), before);
}

const DamageCase kDamages[] = {
    {"FlippedOutcome", 0, 15},
    {"EndCutAtAFrame", 10, 0},
    {"EndCutInAFrame", 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliDamagedRecordTest, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

// A state folder on a volume that is full from the start: the plan cannot
// be written, nothing is done, and no stub of a record is left for every
// later start to warn about.
TEST_F(CliRecordsTest, AFullStateVolumeLeavesNoRecord) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small volume needs root";
  ::mkdir(cli.stateHome().c_str(), 0700);
  ::mkdir(cli.recordFolder().c_str(), 0700);
  if (::mount("kavrin-full", cli.recordFolder().c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{cli.recordFolder()};
  const std::string filler = cli.recordFolder() + "/filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  files({"a.txt"});
  const CliResult renamed = run({"rename", "--format", "N/i", "a.txt"});
  EXPECT_NE(renamed.status, 0);
  EXPECT_NE(renamed.err.find("Nothing was done."), std::string::npos) << renamed.err;
  EXPECT_EQ(renamed.err.find("undo reverses it"), std::string::npos) << renamed.err;
  EXPECT_EQ(names(), (std::set<std::string>{"a.txt"}));
  EXPECT_EQ(namesIn(cli.recordFolder()), (std::set<std::string>{"filler"}));

  ::unlink(filler.c_str());
  const CliResult recover = run({"recover"});
  EXPECT_EQ(recover.status, 0) << recover.err;
  EXPECT_EQ(recover.err.find("did not end"), std::string::npos) << recover.err;
}

// The window's "Undo", the history and kavrin-cli read one truth, the
// record: an undo given up in the window is given up for the program too,
// and an undo done by the program is seen by the window.
TEST_F(CliRecordsTest, UndoAgreesAcrossTheWindowTheHistoryAndTheProgram) {
  files({"one.txt", "two.txt"});
  Window window(cli);
  window.addRows(work, {"one.txt", "two.txt"});
  window.kit.control(kFormatEdit).text = u"W/i";
  window.commandAndFinish(kRenameButton);
  ASSERT_TRUE(window.kit.control(kUndoButton).enabled);
  window.kit.answerNext(MessageAnswer::Yes);  // Preview: give the undo up
  window.commandAndFinish(kPreviewButton);
  EXPECT_FALSE(window.kit.control(kUndoButton).enabled);
  const CliResult history = run({"history", "--json"});
  EXPECT_NE(history.out.find("\"status\": \"Undo given up\", \"can_undo\": false"), std::string::npos)
      << history.out;
  const CliResult refused = run({"undo"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("there is nothing to undo"), std::string::npos) << refused.err;
  EXPECT_EQ(names(), (std::set<std::string>{"W1.txt", "W2.txt"}));

  window.kit.control(kFormatEdit).text = u"V/i";
  window.commandAndFinish(kRenameButton);
  ASSERT_EQ(names(), (std::set<std::string>{"V1.txt", "V2.txt"}));
  ASSERT_EQ(run({"undo"}).status, 0);
  ASSERT_EQ(names(), (std::set<std::string>{"W1.txt", "W2.txt"}));
  const std::size_t recorded = namesIn(cli.recordFolder()).size();
  window.kit.messages.clear();
  window.commandAndFinish(kUndoButton);
  ASSERT_EQ(window.kit.messages.size(), 1u);
  EXPECT_NE(window.kit.messages[0].text.find(u"was undone already"), Text::npos);
  EXPECT_FALSE(window.kit.control(kUndoButton).enabled);
  EXPECT_EQ(namesIn(cli.recordFolder()).size(), recorded);  // nothing added to the history
  EXPECT_EQ(names(), (std::set<std::string>{"W1.txt", "W2.txt"}));
}

// A long rename of files given on standard input, stopped from outside once
// its first file has its new name.
class LongRename {
 public:
  static constexpr int kFiles = 20000;

  explicit LongRename(const TempFolder& work) : work_(work) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "f" + std::to_string(i);
      writeFile(work.native(name), name);
      input_ += name + '\0';
    }
  }
  pid_t start(CliProcess& cli) { return cli.start({"rename", "-0", "--format", "n/i"}, input_, work_.native()); }
  std::string firstTarget() const { return work_.native("n00001"); }
  // Started and killed outright once its first file has its new name: its
  // record is left open. False when that name never appeared.
  bool killAfterFirstRow(CliProcess& cli) {
    const pid_t pid = start(cli);
    const bool started = waitFor(firstTarget());
    ::kill(pid, SIGKILL);
    cli.wait(pid);
    return started;
  }

  // Every file stands under exactly one name, old or new, with its data.
  // Answers how many have the new one.
  int renamedWhole() const {
    int renamed = 0;
    const std::set<std::string> there = namesIn(work_.native());
    for (int i = 0; i < kFiles; ++i) {
      char target[16];
      std::snprintf(target, sizeof target, "n%05d", i + 1);
      const std::string old = "f" + std::to_string(i);
      const bool atOld = there.count(old) == 1;
      const bool atNew = there.count(target) == 1;
      EXPECT_NE(atOld, atNew) << old;
      EXPECT_EQ(readFile(work_.native(atNew ? target : old)), old);
      renamed += atNew ? 1 : 0;
    }
    EXPECT_EQ(there.size(), static_cast<std::size_t>(kFiles));
    return renamed;
  }

 private:
  const TempFolder& work_;
  std::string input_;
};

TEST_F(CliRecordsTest, CtrlCStopsBetweenTwoRowsAndTheUndoTakesItBack) {
  LongRename job(work);
  const pid_t pid = job.start(cli);
  ASSERT_TRUE(waitFor(job.firstTarget()));
  CliProcess other(cli.stateHome());
  const CliResult recover = other.run({"recover"}, "", work.native());
  ::kill(pid, SIGINT);
  const CliResult stopped = cli.wait(pid);
  EXPECT_EQ(stopped.status, 130) << stopped.err;
  EXPECT_NE(stopped.err.find("stopped by a signal"), std::string::npos) << stopped.err;
  const int renamed = job.renamedWhole();
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, LongRename::kFiles);
  EXPECT_TRUE(openRecords().empty());  // the record was closed
  EXPECT_NE(recover.err.find("another operation is running"), std::string::npos) << recover.err;

  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(job.renamedWhole(), 0);
}

// Killed outright, the rename leaves its record open; recover says so,
// changes nothing without a choice, and finishes or reverses it.
class CliRecoverTest : public CliRecordsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CliRecoverTest, AfterAKill) {
  LongRename job(work);
  ASSERT_TRUE(job.killAfterFirstRow(cli));
  const int renamed = job.renamedWhole();
  ASSERT_EQ(openRecords().size(), 1u);

  const CliResult undo = run({"undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.err.find("recover first"), std::string::npos) << undo.err;
  const CliResult asked = run({"recover"});
  EXPECT_EQ(asked.status, 1);
  EXPECT_NE(asked.err.find("Kavrin did not finish an operation: renaming 20000 rows in place."), std::string::npos)
      << asked.err;
  EXPECT_EQ(job.renamedWhole(), renamed);

  const std::string choice = GetParam();
  const CliResult recovered = run({"recover", choice});
  EXPECT_EQ(recovered.status, 0) << recovered.err;
  EXPECT_TRUE(openRecords().empty());
  EXPECT_EQ(job.renamedWhole(), choice == "--finish" ? LongRename::kFiles : 0);
  const CliResult nothingLeft = run({"recover"});
  EXPECT_EQ(nothingLeft.status, 0);
  if (choice == "--finish") {  // the finished operation is undone as a whole
    EXPECT_EQ(run({"undo"}).status, 0);
    EXPECT_EQ(job.renamedWhole(), 0);
  }
}

// The window asks what to do with a killed rename while kavrin-cli recover
// is run: the program refuses, naming the window's process, and only the
// window's choice is carried out.
TEST_F(CliRecordsTest, ASecondRecoveryIsRefusedNamingTheHolder) {
  LongRename job(work);
  ASSERT_TRUE(job.killAfterFirstRow(cli));

  Window window(cli);
  CliResult second;
  window.kit.whileAsking = [&](const RecordedMessage& message) {
    if (message.buttons == MessageButtons::YesNoCancel) second = run({"recover", "--reverse"});
  };
  window.kit.answerNext(MessageAnswer::Yes);
  window.dlg.restoreOperations();
  window.kit.serveUntil([&] { return !window.dlg.operationRunning(); });
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("is being recovered by process " + std::to_string(::getpid()) + " (kavrin_cli_tests)"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(job.renamedWhole(), LongRename::kFiles);
  EXPECT_TRUE(openRecords().empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, CliRecoverTest, ::testing::Values("--finish", "--reverse"),
                         [](const auto& p) { return std::string(p.param + 2); });

}  // namespace
}  // namespace kavrin::testing
