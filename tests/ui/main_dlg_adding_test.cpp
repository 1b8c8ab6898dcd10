// The adding commands, "Rem" and the two destination toggles through the
// main dialog, with the real worker thread. Source entries are texts only:
// adding never looks at the disk.

#include "ui/main_dlg_fixture.h"

namespace kavrin::testing {
namespace {

// Runs adding, removing and the destination toggles with the real worker. commandAndFinish lets an
// operation run to its end, while command alone can leave it running.
class Adding : public MainDlgTest {
 protected:
  // Source entries named by the letters of names; those in selected are
  // selected, those in checked checked.
  void setSources(std::string_view names, std::string_view selected = "", std::string_view checked = "") {
    std::vector<SourceEntry> entries;
    for (char name : names) {
      const Text text(1, static_cast<char16_t>(name));
      entries.push_back({u"0" + text, text, u"/src/" + text, checked.find(name) != std::string_view::npos,
                         selected.find(name) != std::string_view::npos});
    }
    dlg.sourceList.setEntries(std::move(entries));
  }
  // Sets the selection of every source row: a row is selected exactly when its one-letter FileName
  // is in names, so unnamed rows are deselected.
  void select(std::string_view names) {
    for (std::size_t row = 0; row < dlg.sourceList.size(); ++row)
      dlg.sourceList.setSelected(row, names.find(toUtf8(dlg.sourceList.entry(row).FileName)) != std::string::npos);
  }
  // Rows are inserted at position 0 with the u"No Info" preview and a source path, none of them
  // selected.
  void setRows(std::string_view names) {
    std::vector<IndexItem> rows;
    for (char name : names) {
      IndexItem item;
      item.OldName = Text(1, static_cast<char16_t>(name));
      item.Preview = u"No Info";
      item.SourcePath = u"/src/" + item.OldName;
      rows.push_back(std::move(item));
    }
    dlg.indexList.insertRows(0, std::move(rows));
  }
  // The rows' names, a selected row followed by "*".
  std::string rows() const {
    std::string out;
    // For example "XB*Y" means row B alone is selected.
    for (const IndexItem& row : dlg.indexList.rows()) out += toUtf8(row.OldName) + (row.selected ? "*" : "");
    return out;
  }
  void setModes(bool destinationMode, bool duplicates) {
    dlg.destination.ChangeDestination = destinationMode ? 1 : 0;
    dlg.Duplicate = duplicates ? 1 : 0;
  }
  std::vector<Text> messageTexts() const {
    std::vector<Text> out;
    for (const RecordedMessage& m : kit.messages) out.push_back(m.text);
    return out;
  }
  // After any operation, the status text, progress position and Cancel button are back to their
  // resting state and the index list redraws again.
  void expectIdle() {
    EXPECT_FALSE(dlg.operationRunning());
    EXPECT_FALSE(dlg.worker.cancelRequested);
    EXPECT_EQ(kit.control(kStatusLabel).text, u"Kavrin:");
    EXPECT_EQ(kit.control(kProgressBar).progressPosition, 0);
    EXPECT_FALSE(kit.control(kCancelButton).enabled);
    EXPECT_TRUE(kit.control(kIndexListControl).redraw);
  }
};

constexpr const char16_t* kRemoveQuestion = u"Are you sure you want to remove all duplicated items from index list?";

// Into an empty list, rows come in source order, all selected, with row 0 marked. The progress
// maximum is 3, one step per entry.
TEST_F(Adding, AddAllFillsAnEmptyListInSourceOrder) {
  setSources("ABC");
  commandAndFinish(kAddAllButton);
  EXPECT_EQ(rows(), "A*B*C*");
  EXPECT_EQ(dlg.indexList.markedRow(), 0u);
  const IndexItem& b = dlg.indexList.row(1);
  EXPECT_EQ(b.Index, u"0B");
  EXPECT_EQ(b.Preview, u"No Info");
  EXPECT_EQ(b.Result, u"");
  EXPECT_EQ(b.SourcePath, u"/src/B");
  EXPECT_FALSE(b.checked);
  EXPECT_EQ(kit.control(kProgressBar).progressMaximum, 3);
  EXPECT_TRUE(kit.messages.empty());
  expectIdle();
}

// X is selected and Y, row 1, is marked. B is inserted in front of Y, X is deselected, and the
// mark follows Y to row 2. C then goes in front of Y at row 2, and the mark moves to 3.
TEST_F(Adding, SelectedGoInFrontOfTheMarkedRowWhichStaysMarked) {
  setRows("XY");
  dlg.indexList.setSelected(0, true);
  dlg.indexList.setMarkedRow(1);
  setSources("ABC", "B");
  commandAndFinish(kAddSelectedButton);
  EXPECT_EQ(rows(), "XB*Y");
  EXPECT_EQ(dlg.indexList.markedRow(), 2u);

  select("C");
  commandAndFinish(kAddSelectedButton);
  EXPECT_EQ(rows(), "XBC*Y");
  EXPECT_EQ(dlg.indexList.markedRow(), 3u);
}

// Only the checked B and D are added, although A is selected. With no marked row they go to the
// end and no row becomes marked.
TEST_F(Adding, CheckedEntriesOnly) {
  setRows("X");
  setSources("ABCD", "A", "BD");
  commandAndFinish(kAddCheckedButton);
  EXPECT_EQ(rows(), "XB*D*");
  EXPECT_FALSE(dlg.indexList.markedRow().has_value());
}

TEST_F(Adding, SecondAddAllAddsCopiesOnlyWhenDuplicatesArePermitted) {
  struct Case {
    const char* name;
    bool destinationMode;
    bool duplicates;
    std::string second;
  };
  // A second add of the same sources adds copies only when both modes are on. Otherwise it only
  // deselects the rows.
  const Case cases[] = {
      // The second add deselects the rows and adds nothing.
      {"NeitherOn", false, false, "AB"},
      {"DoubWithoutDestination", false, true, "AB"},
      {"DestinationWithoutDoub", true, false, "AB"},
      {"BothOn", true, true, "A*B*AB"},  // in front of row 0, marked by the first add
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty index list.
    dlg.indexList.clearAll();
    setModes(c.destinationMode, c.duplicates);
    setSources("AB");
    commandAndFinish(kAddAllButton);
    commandAndFinish(kAddAllButton);
    EXPECT_EQ(rows(), c.second);
    EXPECT_EQ(dlg.indexList.markedRow(), 0u);
  }
}

// Each double click appends the marked source entry B to the end without the worker, moves the
// selection to it and marks it, so the mark ends on row 2.
TEST_F(Adding, DoubleClickAppendsAndMarksEveryTimeWithoutTheDuplicateTest) {
  setRows("X");
  dlg.indexList.setSelected(0, true);
  setSources("AB");
  dlg.sourceList.setMarkedRow(1);
  dlg.onSourceDoubleClick();
  dlg.onSourceDoubleClick();
  EXPECT_EQ(rows(), "X*B*B*");
  EXPECT_EQ(dlg.indexList.markedRow(), 2u);
  EXPECT_FALSE(dlg.operationRunning());

  select("A");
  // Later adds go in front of the marked row: A lands at row 2 and the mark moves to 3.
  commandAndFinish(kAddSelectedButton);
  EXPECT_EQ(rows(), "XBA*B");
  EXPECT_EQ(dlg.indexList.markedRow(), 3u);

  // Nothing marked in the source list: nothing to add.
  dlg.sourceList.setMarkedRow(std::nullopt);
  dlg.onSourceDoubleClick();
  EXPECT_EQ(dlg.indexList.size(), 4u);
}

// None of these starts the worker or changes the rows. Only Add Checked warns, with the text
// exactly as shown, double space included.
TEST_F(Adding, CommandsWithNothingToWorkOnStartNothing) {
  struct Case {
    const char* name;
    std::string_view sources;
    std::string_view selected;
    std::string_view indexRows;
    int command;
    std::vector<Text> messages;
  };
  const Case cases[] = {
      {"AddAllFromEmptySource", "", "", "X", kAddAllButton, {}},
      {"AddSelectedWithNoneSelected", "AB", "", "X", kAddSelectedButton, {}},
      {"AddCheckedWithNoneChecked", "AB", "AB", "X", kAddCheckedButton, {u"No checked  item has been found!"}},
      {"AddCheckedFromEmptySource", "", "", "X", kAddCheckedButton, {u"No checked  item has been found!"}},
      {"RemoveDuplicatesOnEmptyList", "AB", "", "", kRemoveDuplicatesButton, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.indexList.clearAll();
    kit.messages.clear();
    setRows(c.indexRows);
    setSources(c.sources, c.selected);
    command(c.command);
    EXPECT_FALSE(dlg.operationRunning());
    EXPECT_EQ(dlg.workerOperation, kNoOperation);
    EXPECT_EQ(rows(), std::string(c.indexRows));
    EXPECT_EQ(messageTexts(), c.messages);
    // Any warning uses this caption, a warning icon and a lone Ok button.
    for (const RecordedMessage& m : kit.messages) {
      EXPECT_EQ(m.caption, u"Kavrin");
      EXPECT_EQ(m.icon, MessageIcon::Warning);
      EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
  }
}

// The worker waits for the window thread until finish() serves it, so the
// second command surely comes while the add runs, before its first entry.
TEST_F(Adding, LaunchingCommandDuringAnAddOnlyRequestsItsCancel) {
  // The first command starts an add. The second, whichever it is, only requests cancelling, and
  // the running operation stays add-all.
  for (int second : {kAddAllButton, kAddSelectedButton, kRemoveDuplicatesButton, kUndoButton, kCancelButton}) {
    SCOPED_TRACE(second);
    dlg.indexList.clearAll();
    setRows("X");
    setSources("ABC", "ABC");
    command(kAddAllButton);
    ASSERT_TRUE(dlg.operationRunning());
    command(second);
    EXPECT_TRUE(dlg.worker.cancelRequested);
    EXPECT_EQ(dlg.workerOperation, kAddAllOperation);
    // finish lets the worker meet the cancel before its first entry, so only the pre-existing X
    // remains.
    finish();
    EXPECT_EQ(rows(), "X");
    expectIdle();
  }
}

// Removal keeps the first row of each source path. The count is reported even when it is 0, and a
// declined question leaves the list as it was.
TEST_F(Adding, RemoveDuplicatesKeepsTheFirstOfEachSourceAndReportsTheCount) {
  struct Case {
    const char* name;
    std::string_view before;
    MessageAnswer answer;
    std::string after;
    std::vector<Text> messages;
  };
  const Case cases[] = {
      {"Copies", "ABABC", MessageAnswer::Yes, "ABC", {kRemoveQuestion, u"Kavrin remove 2 duplicate item."}},
      {"NoCopiesStillReports", "ABC", MessageAnswer::Yes, "ABC", {kRemoveQuestion, u"Kavrin remove 0 duplicate item."}},
      {"Declined", "AAB", MessageAnswer::No, "AAB", {kRemoveQuestion}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.indexList.clearAll();
    kit.messages.clear();
    // Both modes are on, so the remove command is available.
    setModes(true, true);
    setRows(c.before);
    kit.answerNext(c.answer);
    commandAndFinish(kRemoveDuplicatesButton);
    EXPECT_EQ(rows(), c.after);
    ASSERT_EQ(messageTexts(), c.messages);
    EXPECT_EQ(kit.messages[0].caption, u"Confirmation...");
    EXPECT_EQ(kit.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(kit.messages[0].buttons, MessageButtons::YesNo);
    // The report is checked only in cases that reach it.
    if (c.messages.size() > 1) {
      EXPECT_EQ(kit.messages[1].caption, u"Removed Duplication");
      EXPECT_EQ(kit.messages[1].icon, MessageIcon::Information);
    }
    // The progress maximum equals the row count before removal, one step per row examined.
    EXPECT_EQ(kit.control(kProgressBar).progressMaximum, static_cast<int>(c.before.size()));
    expectIdle();
  }
}

// The destination controls must be enabled exactly when destination mode is on.
constexpr int kDestinationControls[] = {kDestinationEdit, kDestinationLabel, kDestinationButton, kExploreButton,
                                        kDuplicateCheck, kRemoveDuplicatesButton};

TEST_F(Adding, ChangeDestinationToggle) {
  struct Case {
    const char* name;
    bool on;                // the mode when the box is clicked
    bool duplicates;
    std::string_view before;
    bool undoAvailable;
    std::vector<MessageAnswer> answers;
    std::vector<Text> messages;
    bool onAfter;
    std::string after;
  };
  constexpr const char16_t* kUndoQuestion =
      u"If you apply this operation you will lose the undo of your last operation. Do you want to continue?";
  // Turning the mode on with undo available asks about losing the undo. Turning it off with
  // duplicates permitted first asks to remove copies, and reports only when some were removed. A
  // declined question leaves the mode where it was, but an accepted removal stays done.
  const Case cases[] = {
      {"OnWithoutRows", false, false, "", false, {}, {}, true, ""},
      {"OffWithoutDoub", true, false, "AAB", false, {}, {}, false, "AAB"},
      {"OffWithDoubAndNoCopiesIsSilent", true, true, "AB", false, {MessageAnswer::Yes}, {kRemoveQuestion}, false, "AB"},
      {"OffWithDoubRemovesCopies", true, true, "ABA", false, {MessageAnswer::Yes},
       {kRemoveQuestion, u"Kavrin remove 1 duplicate item."}, false, "AB"},
      {"OffDeclinedRemovalStaysOn", true, true, "ABA", false, {MessageAnswer::No}, {kRemoveQuestion}, true, "ABA"},
      {"OnDeclinedUndoStaysOff", false, true, "AB", true, {MessageAnswer::No}, {kUndoQuestion}, false, "AB"},
            // The kit takes an answer for every box, the report's OK included.
      {"OffDeclinedUndoKeepsTheRemoval", true, true, "ABA", true,
       {MessageAnswer::Yes, MessageAnswer::Ok, MessageAnswer::No},
       {kRemoveQuestion, u"Kavrin remove 1 duplicate item.", kUndoQuestion}, true, "AB"},
      {"OffAcceptedUndo", true, false, "AB", true, {MessageAnswer::Yes}, {kUndoQuestion}, false, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.indexList.clearAll();
    kit.messages.clear();
    setModes(c.on, c.duplicates);
    setRows(c.before);
    dlg.indexList.setUndoAvailable(c.undoAvailable);
    for (int control : kDestinationControls) kit.control(control).enabled = c.on;
    // The box has already flipped to the new state before its command arrives, so the dialog must
    // put it back when it keeps the old mode.
    kit.control(kChangeDestinationCheck).checked = !c.on;  // the box has changed its look already
    for (MessageAnswer a : c.answers) kit.answerNext(a);

    command(kChangeDestinationCheck);
    EXPECT_FALSE(dlg.operationRunning());
    EXPECT_EQ(messageTexts(), c.messages);
    EXPECT_EQ(dlg.destination.ChangeDestination, c.onAfter ? 1 : 0);
    EXPECT_EQ(kit.control(kChangeDestinationCheck).checked, c.onAfter);
    for (int control : kDestinationControls) EXPECT_EQ(kit.control(control).enabled, c.onAfter) << control;
    EXPECT_EQ(rows(), c.after);
    // Undo survives only when the mode did not change.
    EXPECT_EQ(dlg.indexList.undoAvailable(), c.undoAvailable && c.on == c.onAfter);
    EXPECT_EQ(dlg.Duplicate, c.duplicates ? 1 : 0);
  }
}

// The box toggles Duplicate between 1 and 0 without asking, touching rows or leaving destination
// mode.
TEST_F(Adding, DoubFlipsOnlyThePermission) {
  setModes(true, false);
  setRows("AB");
  command(kDuplicateCheck);
  EXPECT_EQ(dlg.Duplicate, 1);
  command(kDuplicateCheck);
  EXPECT_EQ(dlg.Duplicate, 0);
  EXPECT_EQ(dlg.destination.ChangeDestination, 1);
  EXPECT_EQ(rows(), "AB");
  EXPECT_TRUE(kit.messages.empty());
  EXPECT_FALSE(dlg.operationRunning());
}

}  // namespace
}  // namespace kavrin::testing
