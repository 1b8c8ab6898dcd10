// The rename, copy and undo never touch what the program did not make: the
// faults a user met before the operation record, each as it was met, on real
// files with the real worker and the real record store.

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "operations/operation_history.h"
#include "operations/operation_plans.h"
#include "operations/record_lookup.h"
#include "operations/record_codec.h"
#include "operations/record_writer.h"
#include "persistence/project_bytes.h"
#include "platform/posix/posix_atomic_file.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

class SafeOperations : public MainDlgTest {
 protected:
  void toDestination() {
    ::mkdir(folder.native("dest").c_str(), 0755);
    dlg.destination.ChangeDestination = 1;
    dlg.destination.Destination = folder.path("dest");
    kit.control(kDestinationEdit).text = folder.path("dest");
  }
  void mkdirs(std::initializer_list<const char*> paths) {
    for (const char* path : paths) ASSERT_EQ(::mkdir(folder.native(path).c_str(), 0755), 0) << path;
  }
  const RecordedMessage* lastMessage() const { return kit.messages.empty() ? nullptr : &kit.messages.back(); }
  bool undoEnabled() { return dlg.indexList.undoAvailable() && kit.control(kUndoButton).enabled; }
};

// 1: a copy that fails because the target is there (found by the test, or
// made by another program after it) never lets the undo delete that file.
TEST_F(SafeOperations, UndoOfACopyNeverDeletesWhatStoodThereBefore) {
  toDestination();
  addFiles({"a.txt", "b.txt", "c.txt"});
  writeFile(folder.native("dest/2.txt"), "user's own");
  fs.beforeCopy = [this](TextView, TextView relative) {
    if (relative.find(u"kavrin") != TextView::npos && !has("dest/3.txt")) writeFile(folder.native("dest/3.txt"), "late");
  };
  kit.answerNext(MessageAnswer::Yes);  // the test found one error: go on
  commandAndFinish(kRenameButton);
  EXPECT_EQ(contents("dest/1.txt"), "a.txt");
  EXPECT_EQ(contents("dest/2.txt"), "user's own");
  EXPECT_EQ(contents("dest/3.txt"), "late");
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "Error: Not copied: the name is taken",
                                                 "Error: Not copied: the name is taken"}));
  ASSERT_NE(lastMessage(), nullptr);
  EXPECT_EQ(lastMessage()->text, u"2 rows were not copied.\nThe Result column says why for each.");

  fs.beforeCopy = nullptr;
  commandAndFinish(kUndoButton);
  EXPECT_FALSE(has("dest/1.txt"));
  EXPECT_EQ(contents("dest/2.txt"), "user's own");
  EXPECT_EQ(contents("dest/3.txt"), "late");
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_TRUE(has(name));
}

// 2: a folder copied onto an existing folder merges; the undo takes away
// only what the copy made, and the folder stays with the user's files.
TEST_F(SafeOperations, UndoOfAMergedFolderKeepsTheUsersFiles) {
  toDestination();
  dlg.settings.Type = 0;
  mkdirs({"trip", "trip/day1", "dest/1", "dest/1/mine"});
  writeFile(folder.native("trip/p.jpg"), "photo");
  writeFile(folder.native("trip/day1/q.jpg"), "q");
  writeFile(folder.native("dest/1/own.txt"), "own");
  writeFile(folder.native("dest/1/p.jpg"), "older photo");
  dlg.indexList.insertRow(0, rowFor("trip"));
  kit.answerNext(MessageAnswer::Yes);
  commandAndFinish(kRenameButton);
  EXPECT_EQ(contents("dest/1/day1/q.jpg"), "q");
  EXPECT_EQ(contents("dest/1/p.jpg"), "older photo");  // never overwritten

  commandAndFinish(kUndoButton);
  EXPECT_FALSE(has("dest/1/day1"));
  EXPECT_EQ(contents("dest/1/own.txt"), "own");
  EXPECT_EQ(contents("dest/1/p.jpg"), "older photo");
  EXPECT_TRUE(has("dest/1/mine"));
  EXPECT_TRUE(has("trip/day1/q.jpg"));
}

// 3: every way of giving the undo up leaves "Undo" off, and pressing it
// anyway does nothing.
TEST_F(SafeOperations, UndoIsOffOnceGivenUp) {
  const struct {
    const char* name;
    std::function<void()> giveUp;
  } cases[] = {
      {"PreviewAnsweredYes",
       [this] {
         kit.answerNext(MessageAnswer::Yes);
         command(kPreviewButton);
       }},
      {"DestinationToggleAnsweredYes",
       [this] {
         kit.answerNext(MessageAnswer::Yes);
         kit.control(kChangeDestinationCheck).checked = true;
         command(kChangeDestinationCheck);
       }},
      {"RenameStoppedByARefusedFormat",
       [this] {
         setFormat(u"no index");
         command(kRenameButton);
       }},
      {"RenameDeclinedAtTheErrorQuestion",
       [this] {
         writeFile(folder.native("x1"), "taken");
         setFormat(u"x/i");
         kit.answerNext(MessageAnswer::No);
         command(kRenameButton);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.indexList.clearAll();
    dlg.destination.ChangeDestination = 0;
    kit.control(kChangeDestinationCheck).checked = false;
    addFiles({std::string("f-") + c.name});
    setFormat(u"r/i");
    commandAndFinish(kRenameButton);
    ASSERT_TRUE(undoEnabled());
    c.giveUp();
    finish();
    // The button, the history and the command line's undo read one truth.
    EXPECT_FALSE(dlg.indexList.undoAvailable());
    EXPECT_FALSE(kit.control(kUndoButton).enabled);
    const std::vector<HistoryEntry> history = dlg.historyEntries();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history[0].status, HistoryStatus::GivenUp);
    EXPECT_EQ(lastUndoable(records), nullptr);
    commandAndFinish(kUndoButton);
    EXPECT_TRUE(has("r1")) << "a stale undo ran";
    ::unlink(folder.native("r1").c_str());
    ::unlink(folder.native("x1").c_str());
    setFormat(u"r/i");
  }
}

// The record the window would undo was undone elsewhere (kavrin-cli or a
// history window act through the same core call): "Undo" says so, turns
// off and records nothing. The other way round, the window's undo is seen
// by the history and by the command line's undo.
TEST_F(SafeOperations, UndoFollowsTheRecordWhoeverActedOnIt) {
  addFiles({"a", "b"});
  setFormat(u"n/i");
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(undoEnabled());
  std::atomic<bool> cancel{false};
  const HistoryUndo elsewhere = undoFromHistory(fs, records, dlg.undoRecord()->id, cancel, nullptr);
  ASSERT_TRUE(elsewhere.refusal.empty()) << toUtf8(elsewhere.refusal);
  ASSERT_EQ(contents("a"), "a");
  writeFile(folder.native("n1"), "made since");

  kit.messages.clear();
  commandAndFinish(kUndoButton);
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text,
            u"The last operation (renaming 2 rows in place) was undone already, by kavrin-cli or the Operation "
            u"History. Nothing was changed.");
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
  EXPECT_EQ(dlg.historyEntries().size(), 2u);  // the rename and the undo done elsewhere
  EXPECT_EQ(contents("n1"), "made since");
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "OK"}));

  ::unlink(folder.native("n1").c_str());
  commandAndFinish(kRenameButton);
  commandAndFinish(kUndoButton);
  const std::vector<HistoryEntry> history = dlg.historyEntries();
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[1].status, HistoryStatus::Undone);
  EXPECT_EQ(lastUndoable(records), nullptr);
}

// 5: what stands at the new name is not what the rename made: left alone.
TEST_F(SafeOperations, UndoLeavesAnUnrelatedFileAtTheNewName) {
  addFiles({"a", "b"});
  setFormat(u"n/i");
  commandAndFinish(kRenameButton);
  ::unlink(folder.native("n1").c_str());
  writeFile(folder.native("n1"), "unrelated");
  commandAndFinish(kUndoButton);
  EXPECT_EQ(contents("n1"), "unrelated");
  EXPECT_FALSE(has("a"));
  EXPECT_EQ(contents("b"), "b");
  EXPECT_EQ(results()[0], "Error: Not undone: it is not the entry this program left there");
  ASSERT_NE(lastMessage(), nullptr);
  EXPECT_EQ(lastMessage()->text, u"1 row was not undone.\nThe Result column says why for each.");
}

// 6: a link at the target (to a folder elsewhere) is never written through,
// and the undo never follows one.
TEST_F(SafeOperations, LinksAtTheTargetAreNeverFollowed) {
  toDestination();
  dlg.settings.Type = 0;
  mkdirs({"outside", "trip"});
  writeFile(folder.native("outside/keep.txt"), "keep");
  writeFile(folder.native("trip/keep.txt"), "copy");
  ASSERT_EQ(::symlink(folder.native("outside").c_str(), folder.native("dest/1").c_str()), 0);
  dlg.indexList.insertRow(0, rowFor("trip"));
  kit.answerNext(MessageAnswer::Yes);
  commandAndFinish(kRenameButton);
  EXPECT_EQ(contents("outside/keep.txt"), "keep");
  EXPECT_EQ(results(), (std::vector<std::string>{"Error: Not copied: a symbolic link stands at the name"}));
  EXPECT_FALSE(undoEnabled());
}

// 9: a chain (row 1 "2" -> "1", row 2 "x" -> "2") is undone newest first.
TEST_F(SafeOperations, UndoOfAChainGoesNewestFirst) {
  addFiles({"2", "x"});
  commandAndFinish(kRenameButton);
  ASSERT_EQ(contents("1"), "2");
  ASSERT_EQ(contents("2"), "x");
  commandAndFinish(kUndoButton);
  EXPECT_EQ(contents("2"), "2");
  EXPECT_EQ(contents("x"), "x");
  EXPECT_FALSE(has("1"));
}

// 9, 4: a project's undo acts from the record it names, with paths never cut,
// names with line ends included; a crafted one without a record deletes
// nothing, and a huge RenamedToItem never runs past the rows.
TEST_F(SafeOperations, ProjectUndoActsOnlyThroughTheRecord) {
  const std::string longName(250, 'L');
  ::mkdir(folder.native("deep").c_str(), 0755);
  std::string deep = "deep";
  for (int i = 0; i < 2; ++i) {
    deep += "/" + std::string(120, char('a' + i));
    ::mkdir(folder.native(deep).c_str(), 0755);
  }
  const std::string file = deep + "/" + longName;
  writeFile(folder.native(file), "long");
  writeFile(folder.native("line\nend"), "nl");
  dlg.indexList.insertRows(0, {rowFor(file), rowFor("line\nend")});
  setFormat(u"p/i");
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(has(deep + "/p1"));
  PosixAtomicFile files;
  dlg.atomicFile = &files;
  kit.chooseNextPath(folder.path("p.kvn"));
  commandAndFinish(kMenuSaveProject);

  CMainDlg second(kit, fs);
  second.records = &records;
  second.atomicFile = &files;
  kit.chooseNextPath(folder.path("p.kvn"));
  second.onCommand(kMenuLoadProject);
  kit.serveUntil([&] { return !second.operationRunning(); });
  ASSERT_TRUE(second.indexList.undoAvailable());
  second.onCommand(kUndoButton);
  kit.serveUntil([&] { return !second.operationRunning(); });
  EXPECT_EQ(contents(file), "long");
  EXPECT_EQ(contents("line\nend"), "nl");
}

TEST_F(SafeOperations, CraftedProjectUndoDeletesNothing) {
  mkdirs({"dest", "dest/tree", "dest/tree/sub"});
  writeFile(folder.native("dest/tree/sub/x"), "x");
  writeFile(folder.native("a"), "a");
  const Text project = u"[Main]\r\nCurrentPath=" + folder.path() + u"\r\nFormat=/i\r\nChangeDestination=1\r\n" +
                       u"Destination=" + folder.path("dest") + u"\r\nType=0\r\nUndo=1\r\nRenamedToItem=2147483647\r\n" +
                       u"Count=1\r\n[Index]\r\n0=1\r\n[1]\r\nOldName=a\r\nPreview=tree\r\nResult=OK\r\nSourcePath=" +
                       folder.path("a") + u"\r\n";
  writeFile(folder.native("crafted.kvn"), projectBytes(project));
  PosixAtomicFile files;
  dlg.atomicFile = &files;
  kit.chooseNextPath(folder.path("crafted.kvn"));
  commandAndFinish(kMenuLoadProject);
  EXPECT_FALSE(undoEnabled());
  ASSERT_NE(lastMessage(), nullptr);
  EXPECT_NE(lastMessage()->text.find(u"nothing will be deleted"), Text::npos);
  commandAndFinish(kUndoButton);
  EXPECT_EQ(contents("dest/tree/sub/x"), "x");

  // In place, the rows alone still undo with the rename that never
  // replaces, bounded by the rows there are.
  writeFile(folder.native("tree"), "renamed a");
  ::unlink(folder.native("a").c_str());
  dlg.destination.ChangeDestination = 0;
  dlg.RenamedToItem = INT_MAX;
  dlg.takeProjectUndo(true, u"");
  ASSERT_TRUE(undoEnabled());
  commandAndFinish(kUndoButton);
  EXPECT_EQ(contents("a"), "renamed a");
}

// 10: giving the undo up re-points only rows the rename did.
TEST_F(SafeOperations, GivingUpRepointsOnlyTheDoneRows) {
  addFiles({"a", "b"});
  writeFile(folder.native("n2"), "taken");
  setFormat(u"n/i");
  kit.answerNext(MessageAnswer::Yes);
  commandAndFinish(kRenameButton);
  dlg.indexList.insertRow(2, rowFor("later"));
  kit.answerNext(MessageAnswer::Yes);
  command(kPreviewButton);
  EXPECT_EQ(dlg.indexList.row(0).SourcePath, folder.path("n1"));
  EXPECT_EQ(dlg.indexList.row(1).SourcePath, folder.path("b"));      // its rename failed
  EXPECT_EQ(dlg.indexList.row(2).SourcePath, folder.path("later"));  // added afterwards
}

// 8 and "Undo after a restart": the record outlives the program.
TEST_F(SafeOperations, TheLastOperationCanBeUndoneAfterARestart) {
  addFiles({"a", "b"});
  setFormat(u"n/i");
  commandAndFinish(kRenameButton);
  CMainDlg restarted(kit, fs);
  restarted.records = &records;
  restarted.restoreOperations();
  ASSERT_TRUE(restarted.indexList.undoAvailable());
  restarted.onCommand(kUndoButton);
  kit.serveUntil([&] { return !restarted.operationRunning(); });
  EXPECT_EQ(contents("a"), "a");
  EXPECT_EQ(contents("b"), "b");
  CMainDlg again(kit, fs);
  again.records = &records;
  again.restoreOperations();
  EXPECT_FALSE(again.indexList.undoAvailable());  // undone: nothing left to undo
}

// 8: an operation that did not end (its writer gone, as after a kill) is
// offered at the next start, and finished or reversed as the user chooses;
// "leave it" keeps the record and does not ask again.
TEST_F(SafeOperations, AnInterruptedRenameIsFinishedOrReversedAsChosen) {
  const struct {
    const char* name;
    MessageAnswer answer;
    bool renamed;  // the state every file ends in
    const char16_t* did;  // the message after it, before the folder is named
    const char16_t* count;
  } cases[] = {{"Finish", MessageAnswer::Yes, true, u"Kavrin finished the interrupted operation (renaming 5 rows in place in ",
                u"): 5 of 5 rows are done."},
               {"Reverse", MessageAnswer::No, false, u"Kavrin reversed the interrupted operation (renaming 5 rows in place in ",
                u"): 2 rows were put back."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder here;
    std::vector<RowPaths> rows;
    for (int i = 0; i < 5; ++i) {
      const std::string name = "f" + std::to_string(i);
      writeFile(here.native(name), name);
      rows.push_back({here.path(name), fromUtf8("n" + std::to_string(i))});
    }
    {
      OperationRecord plan = planRename(fs, rows, false);
      RecordWriter writer(records);
      Text error;
      ASSERT_TRUE(writer.begin(plan, error)) << toUtf8(error);
      // Two renames done, only the first of them recorded: then the process died.
      ASSERT_EQ(fs.moveNoReplace(plan.steps[0].from, plan.steps[0].to), FsError::None);
      writer.noteOutcome(0, StepState::Done, FsError::None);
      ASSERT_TRUE(writer.flush());
      ASSERT_EQ(fs.moveNoReplace(plan.steps[1].from, plan.steps[1].to), FsError::None);
    }
    CMainDlg restarted(kit, fs);
    restarted.records = &records;
    kit.messages.clear();
    kit.answerNext(c.answer);
    restarted.restoreOperations();
    kit.serveUntil([&] { return !restarted.operationRunning(); });
    ASSERT_FALSE(kit.messages.empty());
    EXPECT_NE(kit.messages[0].text.find(u"2 of 5 rows were done"), Text::npos) << toUtf8(kit.messages[0].text);
    // The question names the folder; one message says what was done.
    const Text place = here.path();
    EXPECT_NE(kit.messages[0].text.find(u"\nIts rows are in " + place + u"."), Text::npos)
        << toUtf8(kit.messages[0].text);
    ASSERT_EQ(kit.messages.size(), 2u);
    EXPECT_EQ(kit.messages[1].text, c.did + place + c.count);
    for (int i = 0; i < 5; ++i) {
      const std::string was = "f" + std::to_string(i);
      EXPECT_EQ(readFile(here.native(c.renamed ? "n" + std::to_string(i) : was)), was) << i;
      EXPECT_FALSE(entryExists(here.native(c.renamed ? was : "n" + std::to_string(i)))) << i;
    }
    EXPECT_EQ(restarted.indexList.undoAvailable(), c.renamed);  // a finished rename can be undone
    CMainDlg third(kit, fs);
    third.records = &records;
    kit.messages.clear();
    third.restoreOperations();
    kit.serveUntil([&] { return !third.operationRunning(); });
    EXPECT_TRUE(kit.messages.empty());  // nothing is offered twice
  }
}

// 11: a project save that cannot be written says so and keeps the old file.
TEST_F(SafeOperations, AFailedProjectSaveSaysSo) {
  addFiles({"a"});
  writeFile(folder.native("p.kvn"), "old");
  PosixAtomicFile files;
  dlg.atomicFile = &files;
  kit.chooseNextPath(folder.path("p.kvn"));
  {
    FileSizeLimit limit(16);
    commandAndFinish(kMenuSaveProject);
  }
  EXPECT_EQ(contents("p.kvn"), "old");
  ASSERT_NE(lastMessage(), nullptr);
  EXPECT_EQ(lastMessage()->text, u"Error while saving project! The file keeps what it held before.");
}

}  // namespace
}  // namespace kavrin::testing
