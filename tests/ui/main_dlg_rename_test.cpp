// Preview, Rename and Undo through the main dialog's commands, on real files
// and with the real worker thread.

#include <sys/stat.h>

#include <map>

#include "ui/main_dlg_fixture.h"

namespace kavrin::testing {
namespace {

using RenameCycle = MainDlgTest;

TEST_F(RenameCycle, RenamesInPlaceAndUndoes) {
  addFiles({"b.txt", "a.jpg", "c"});
  setFormat(u"IMG/i");
  commandAndFinish(kRenameButton);
  EXPECT_TRUE(has("IMG1.txt"));
  EXPECT_TRUE(has("IMG2.jpg"));
  EXPECT_TRUE(has("IMG3"));
  EXPECT_EQ(contents("IMG2.jpg"), "a.jpg");
  EXPECT_FALSE(has("b.txt"));
  EXPECT_TRUE(dlg.indexList.undoAvailable());
  EXPECT_EQ(dlg.RenamedToItem, 3);
  EXPECT_TRUE(kit.control(kUndoButton).enabled);
  EXPECT_FALSE(kit.control(kCancelButton).enabled);
  EXPECT_EQ(kit.control(kStatusLabel).text, u"Kavrin:");

  commandAndFinish(kUndoButton);
  EXPECT_TRUE(has("b.txt"));
  EXPECT_TRUE(has("a.jpg"));
  EXPECT_TRUE(has("c"));
  EXPECT_FALSE(has("IMG1.txt"));
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
}

TEST_F(RenameCycle, PreviewWritesIndexPreviewAndResult) {
  addFiles({"x.txt", "y.txt"});
  writeFile(folder.native("N2.txt"), "taken");
  setFormat(u"N/i");
  command(kPreviewButton);
  ASSERT_EQ(dlg.indexList.size(), 2u);
  EXPECT_EQ(dlg.indexList.row(0).Index, u"1");
  EXPECT_EQ(dlg.indexList.row(0).Preview, u"N1.txt");
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "Error: File already exist!"}));
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text, u"Testing find 1 error.\nPlease check the reason from the list under Test column.");
  EXPECT_EQ(kit.messages[0].caption, u"Testing...");
  EXPECT_TRUE(has("x.txt"));  // a preview renames nothing
}

// A folder cannot take a name that anything holds: a file in the way is
// reported as one, not passed as "OK" for the rename to fail on.
TEST_F(RenameCycle, FoldersModeReportsEveryKindOfEntryInTheWay) {
  dlg.settings.Type = 0;
  for (const char* name : {"a", "b", "c", "d"}) {
    ::mkdir(folder.native(name).c_str(), 0700);
    dlg.indexList.insertRow(dlg.indexList.size(), rowFor(name));
  }
  writeFile(folder.native("N1"), "a file");
  ::mkdir(folder.native("N2").c_str(), 0700);
  ASSERT_EQ(::symlink("nowhere", folder.native("N3").c_str()), 0);  // a dangling link
  setFormat(u"N/i");
  command(kPreviewButton);
  EXPECT_EQ(results(), (std::vector<std::string>{"Error: File already exist!", "Error: Folder already exist!",
                                                 "Error: File already exist!", "OK"}));
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text, u"Testing find 3 error.\nPlease check the reason from the list under Test column.");
}

TEST_F(RenameCycle, SwapIsRefusedAndConfirmedRenameRenamesNeither) {
  addFiles({"1", "2"});
  // Row 0 would become "2" and row 1 "1": each target is the other's source.
  setFormat(u"/i");
  dlg.indexList.sortByColumn(IndexColumn::OldName);  // descending: "2", "1"
  kit.answerNext(MessageAnswer::No);   // not in a safe order
  kit.answerNext(MessageAnswer::Yes);  // confirmed as it is
  commandAndFinish(kRenameButton);
  // The rename then says why each row stayed.
  EXPECT_EQ(results(), (std::vector<std::string>{"Error: Not renamed: the name is taken",
                                                 "Error: Not renamed: the name is taken"}));
  EXPECT_EQ(contents("1"), "1");
  EXPECT_EQ(contents("2"), "2");
  EXPECT_EQ(dlg.indexList.testErrorCount(), 2);  // both renames failed
}

TEST_F(RenameCycle, ChainRenamesTheRowWhoseTargetWasFreed) {
  // Row 0: "1" -> "2" (taken by row 1's source), row 1: "2" -> "3".
  addFiles({"1", "2"});
  setStart(u"2");
  kit.answerNext(MessageAnswer::No);   // not in a safe order
  kit.answerNext(MessageAnswer::Yes);  // confirmed as it is
  commandAndFinish(kRenameButton);
  EXPECT_EQ(results(), (std::vector<std::string>{"Error: Not renamed: the name is taken", "OK"}));
  EXPECT_EQ(contents("1"), "1");
  EXPECT_EQ(contents("3"), "2");
  EXPECT_FALSE(has("2"));
  EXPECT_EQ(dlg.indexList.testErrorCount(), 1);
}

TEST_F(RenameCycle, DeclinedConfirmationRenamesNothing) {
  addFiles({"a", "b"});
  writeFile(folder.native("2"), "taken");
  kit.answerNext(MessageAnswer::No);
  commandAndFinish(kRenameButton);
  EXPECT_TRUE(has("a"));
  EXPECT_TRUE(has("b"));
  EXPECT_FALSE(dlg.indexList.undoAvailable());
}

TEST_F(RenameCycle, TargetTakenAfterTheTestIsNeverReplaced) {
  addFiles({"a", "b"});
  // Another program takes "2" after the test pass, just before the rename.
  fs.beforeRename = [this](TextView, TextView to) {
    if (to == folder.path("2")) writeFile(folder.native("2"), "someone else's");
  };
  commandAndFinish(kRenameButton);
  EXPECT_EQ(contents("1"), "a");
  EXPECT_EQ(contents("2"), "someone else's");
  EXPECT_EQ(contents("b"), "b");
  EXPECT_EQ(dlg.indexList.testErrorCount(), 1);
}

TEST_F(RenameCycle, CancelAfterFourOfTenThenUndoReversesThoseFour) {
  addFiles({"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"});
  setFormat(u"new/i");
  cancelAfterRenames(4);
  commandAndFinish(kRenameButton);
  EXPECT_EQ(dlg.RenamedToItem, 4);
  EXPECT_TRUE(dlg.indexList.undoAvailable());
  EXPECT_TRUE(kit.control(kUndoButton).enabled);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(has("new" + std::to_string(i + 1)), i < 4) << i;
  for (int i = 4; i < 10; ++i) EXPECT_TRUE(has("f" + std::to_string(i)));

  fs.beforeRename = nullptr;
  commandAndFinish(kUndoButton);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(has("f" + std::to_string(i))) << i;
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_EQ(dlg.indexList.testErrorCount(), 0);
}

// A cancel leaves rows alone: each says so in its Result, and one message
// gives the counts, for a rename, a copy and an undo alike.
TEST_F(RenameCycle, CancelSaysWhichRowsWereLeftAndHowMany) {
  const struct {
    const char* name;
    bool copy;
    bool undo;  // the cancel hits the undo of a whole rename
    std::vector<std::string> results;
    const char16_t* message;
  } cases[] = {
      {"rename", false, false, {"OK", "OK", "Not renamed: the operation was cancelled",
                                "Not renamed: the operation was cancelled"},
       u"The operation was cancelled: 2 rows were renamed, 2 rows were not renamed."},
      {"copy", true, false, {"OK", "Not copied: the operation was cancelled",
                             "Not copied: the operation was cancelled", "Not copied: the operation was cancelled"},
       u"The operation was cancelled: 1 row was copied, 3 rows were not copied."},
      {"undo", false, true, {"Not undone: the operation was cancelled", "Not undone: the operation was cancelled",
                             "OK", "OK"},
       u"The operation was cancelled: 2 rows were undone, 2 rows were not undone."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder work;
    dlg.indexList.clearAll();
    std::vector<IndexItem> rows;
    for (const char* name : {"a", "b", "c", "d"}) {
      writeFile(work.native(name), name);
      IndexItem item = rowFor(name);
      item.SourcePath = work.path(name);
      rows.push_back(std::move(item));
    }
    dlg.indexList.insertRows(0, std::move(rows));
    ::mkdir(work.native("dest").c_str(), 0755);
    dlg.destination.ChangeDestination = c.copy ? 1 : 0;
    dlg.destination.Destination = work.path("dest");
    kit.control(kDestinationEdit).text = work.path("dest");
    setFormat(u"n/i");
    fs.beforeCopy = nullptr;
    fs.beforeRename = nullptr;
    if (c.undo) {
      commandAndFinish(kRenameButton);
      cancelAfterRenames(2);
    } else if (c.copy) {
      fs.beforeCopy = [this, seen = 0](TextView, TextView) mutable {
        if (++seen == 1) dlg.worker.cancelRequested = true;
      };
    } else {
      cancelAfterRenames(2);
    }
    kit.messages.clear();
    commandAndFinish(c.undo ? kUndoButton : kRenameButton);
    EXPECT_EQ(results(), c.results);
    ASSERT_EQ(kit.messages.size(), 1u);
    EXPECT_EQ(kit.messages[0].text, c.message);
  }
}

TEST_F(RenameCycle, UndoCancelledPartWayLosesTheRecord) {
  addFiles({"f0", "f1", "f2", "f3", "f4"});
  setFormat(u"new/i");
  commandAndFinish(kRenameButton);
  cancelAfterRenames(2);
  commandAndFinish(kUndoButton);
  // The undo goes newest first: the last two rows are back.
  EXPECT_TRUE(has("f4"));
  EXPECT_TRUE(has("f3"));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(has("new" + std::to_string(i)));
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
}

TEST_F(RenameCycle, UndoReversesWhatTheRecordShowsWhateverWasAddedSince) {
  addFiles({"a", "b"});
  setFormat(u"new/i");
  commandAndFinish(kRenameButton);
  // A new row above the renamed ones changes nothing for the undo: it acts
  // from the operation's record, not from the rows' places.
  writeFile(folder.native("c"), "c");
  dlg.indexList.insertRow(0, rowFor("c"));
  commandAndFinish(kUndoButton);
  EXPECT_TRUE(has("c"));
  EXPECT_EQ(contents("a"), "a");
  EXPECT_EQ(contents("b"), "b");
  EXPECT_EQ(dlg.indexList.testErrorCount(), 0);
}

TEST_F(RenameCycle, LaunchingCommandDuringAnOperationOnlyRequestsCancel) {
  addFiles({"f0", "f1", "f2", "f3"});
  setFormat(u"new/i");
  // While the first rename is under way, "Rename" and "Undo" are pressed.
  fs.beforeRename = [this, first = true](TextView, TextView) mutable {
    if (!first) return;
    first = false;
    kit.callOnWindowThread([this] {
      command(kUndoButton);
      EXPECT_TRUE(dlg.worker.cancelRequested);
      dlg.worker.cancelRequested = false;
      command(kRenameButton);
    });
  };
  commandAndFinish(kRenameButton);
  EXPECT_EQ(dlg.RenamedToItem, 1);  // the second press cancelled it after row 0
  EXPECT_TRUE(has("new1"));
  EXPECT_TRUE(has("f1"));
  EXPECT_FALSE(dlg.worker.cancelRequested);
}

TEST_F(RenameCycle, ClosingDuringARenameWaitsForTheWorkerAndKeepsDoneRows) {
  addFiles({"f0", "f1", "f2", "f3", "f4", "f5"});
  setFormat(u"new/i");
  std::atomic<bool> midway{false};
  // The worker holds at its third rename until the window has been closed.
  fs.beforeRename = [&, seen = 0](TextView, TextView) mutable {
    if (++seen != 3) return;
    midway = true;
    while (!dlg.worker.cancelRequested) std::this_thread::yield();
  };
  command(kRenameButton);
  kit.serveUntil([&] { return midway.load(); });
  EXPECT_EQ(dlg.close(), 2);
  EXPECT_FALSE(dlg.operationRunning());
  EXPECT_EQ(dlg.RenamedToItem, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(has("new" + std::to_string(i)));
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(has("f" + std::to_string(i)));
}

TEST_F(RenameCycle, ControlsAreOffWhileTheRenameRunsAndBackAfter) {
  addFiles({"a", "b"});
  std::map<int, bool> during;
  int progressRangeDuring = 0;
  Text statusDuring;
  const int watched[] = {kPreviewButton, kRenameButton, kFormatEdit, kStartFromEdit, kIndexListControl,
                         kAddAllButton, kUndoButton, kCancelButton, kChangeDestinationCheck, kDestinationButton};
  fs.beforeRename = [&](TextView, TextView) {
    kit.callOnWindowThread([&] {
      for (int control : watched) during[control] = kit.control(control).enabled;
      statusDuring = kit.control(kStatusLabel).text;
      progressRangeDuring = kit.control(kProgressBar).progressMaximum;
    });
  };
  kit.control(kDestinationButton).enabled = false;  // destination mode is off: left as it is
  commandAndFinish(kRenameButton);
  for (int control : watched) {
    const bool expected = control == kCancelButton;
    EXPECT_EQ(during[control], expected) << control;
  }
  EXPECT_EQ(statusDuring, u"Renaming:");
  EXPECT_EQ(progressRangeDuring, 2);
  EXPECT_TRUE(kit.control(kIndexListControl).redraw);
  for (int control : watched) {
    const bool expected = control != kCancelButton && control != kDestinationButton;
    EXPECT_EQ(kit.control(control).enabled, expected) << control;  // Undo: the rename left a record
  }
  EXPECT_EQ(kit.control(kStatusLabel).text, u"Kavrin:");
  EXPECT_EQ(kit.control(kProgressBar).progressPosition, 0);
}

struct BadPreview {
  const char* name;
  const char16_t* preview;
};

class RenameOfLoadedNames : public MainDlgTest, public ::testing::WithParamInterface<BadPreview> {};

// A Preview that is not one path component (as a crafted project could
// bring) is never handed to the file system by the rename or the undo.
TEST_P(RenameOfLoadedNames, NeverLeaveTheRowsFolder) {
  addFiles({"a"});
  ::mkdir(folder.native("sub").c_str(), 0700);
  dlg.indexList.setText(0, IndexColumn::Preview, GetParam().preview);
  dlg.RenamedToItem = 1;
  dlg.takeProjectUndo(true, u"");  // as a loaded project brings it
  commandAndFinish(kUndoButton);
  EXPECT_TRUE(has("a"));
  EXPECT_EQ(dlg.indexList.testErrorCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, RenameOfLoadedNames,
                         ::testing::Values(BadPreview{"Empty", u""}, BadPreview{"Dot", u"."},
                                           BadPreview{"DotDot", u".."}, BadPreview{"Separator", u"sub/a"},
                                           BadPreview{"Parent", u"../a"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kavrin::testing
