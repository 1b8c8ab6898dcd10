// kavrin-cli and the window on the same records and projects: a project the
// window's code saved, run by the program; an operation of one undone by
// the other; Ctrl+C in the middle of a long rename; recovery after a kill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "fakes/scripted_window_kit.h"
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
  ::kill(pid, SIGINT);
  const CliResult stopped = cli.wait(pid);
  EXPECT_EQ(stopped.status, 130) << stopped.err;
  EXPECT_NE(stopped.err.find("stopped by a signal"), std::string::npos) << stopped.err;
  const int renamed = job.renamedWhole();
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, LongRename::kFiles);
  EXPECT_TRUE(openRecords().empty());  // the record was closed

  const CliResult undone = run({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(job.renamedWhole(), 0);
}

// Killed outright, the rename leaves its record open; recover says so,
// changes nothing without a choice, and finishes or reverses it.
class CliRecoverTest : public CliRecordsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CliRecoverTest, AfterAKill) {
  LongRename job(work);
  const pid_t pid = job.start(cli);
  ASSERT_TRUE(waitFor(job.firstTarget()));
  ::kill(pid, SIGKILL);
  cli.wait(pid);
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

INSTANTIATE_TEST_SUITE_P(Choices, CliRecoverTest, ::testing::Values("--finish", "--reverse"),
                         [](const auto& p) { return std::string(p.param + 2); });

}  // namespace
}  // namespace kavrin::testing
