// Renumbering through the main dialog: the Result the test pass gives rows
// held up only by other rows, the question before "Rename" with its three
// answers, and the history's undo of an older operation, on real files with
// the real worker and record store.

#include <ostream>

#include "operations/operation_history.h"
#include "ui/main_dlg_fixture.h"

namespace kavrin::testing {
namespace {

constexpr const char* kHeld4 = "Error: Held by row 4 of the list (renamed in a safe order)";
constexpr const char* kHeld3 = "Error: Held by row 3 of the list (renamed in a safe order)";
constexpr const char* kHeld2 = "Error: Held by row 2 of the list (renamed in a safe order)";
constexpr const char* kHeld1 = "Error: Held by row 1 of the list (renamed in a safe order)";
constexpr const char* kTaken = "Error: File already exist!";

class Renumber : public MainDlgTest {
 protected:
  // 4.jpg, 3.jpg, 2.jpg, 1.jpg in that order, named "/i" again, and a fifth
  // row whose new name 5.jpg is held by a file outside the list.
  void reversedList() {
    addFiles({"4.jpg", "3.jpg", "2.jpg", "1.jpg", "x.jpg"});
    writeFile(folder.native("5.jpg"), "outside");
  }
  bool reversedOnDisk() const {
    return contents("1.jpg") == "4.jpg" && contents("2.jpg") == "3.jpg" && contents("3.jpg") == "2.jpg" &&
           contents("4.jpg") == "1.jpg";
  }
  bool untouched() const {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "x.jpg"})
      if (contents(name) != name) return false;
    return contents("5.jpg") == "outside";
  }
};

TEST_F(Renumber, PreviewTellsRowsHeldByTheListFromRowsHeldFromOutside) {
  reversedList();
  commandAndFinish(kPreviewButton);
  EXPECT_EQ(results(), (std::vector<std::string>{kHeld4, kHeld3, kHeld2, kHeld1, kTaken}));
  EXPECT_EQ(dlg.rowsHeldByOtherRows(), 4u);
  ASSERT_EQ(kit.messages.size(), 1u);  // the usual count: a plain rename would fail all five
  EXPECT_NE(kit.messages[0].text.find(u"Testing find 5 error."), Text::npos);
  EXPECT_TRUE(untouched());
}

struct AnswerCase {
  const char* name;
  std::vector<MessageAnswer> answers;  // to the safe-order question, then to the usual one
  std::size_t questions;
  bool reversed;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

const AnswerCase kAnswerCases[] = {
    {"YesRenamesInASafeOrder", {MessageAnswer::Yes}, 1, true},
    {"NoThenNoRenamesNothing", {MessageAnswer::No, MessageAnswer::No}, 2, false},
    // The plain rename in list order: every row's new name is still taken.
    {"NoThenYesIsThePlainRename", {MessageAnswer::No, MessageAnswer::Yes}, 2, false},
    {"CancelRenamesNothing", {MessageAnswer::Cancel}, 1, false},
};

class RenumberAnswers : public Renumber, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RenumberAnswers, TheQuestionBeforeRename) {
  const AnswerCase& c = GetParam();
  reversedList();
  for (MessageAnswer answer : c.answers) kit.answerNext(answer);
  commandAndFinish(kRenameButton);
  ASSERT_GE(kit.messages.size(), c.questions);
  EXPECT_EQ(kit.messages[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_NE(kit.messages[0].text.find(u"4 rows are held up only by other rows of the list"), Text::npos);
  if (c.questions == 2) {
    EXPECT_NE(kit.messages[1].text.find(u"Testing find 5 error."), Text::npos);
  }
  EXPECT_EQ(reversedOnDisk(), c.reversed);
  EXPECT_EQ(contents("5.jpg"), "outside");
  EXPECT_EQ(contents("x.jpg"), "x.jpg");  // held from outside: it fails whatever the order
  if (!c.reversed) {
    EXPECT_TRUE(untouched());
    return;
  }
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "OK", "OK", "OK", "Error: Not renamed: the name is taken"}));
  commandAndFinish(kUndoButton);
  EXPECT_TRUE(untouched());
}

std::string answerName(const ::testing::TestParamInfo<AnswerCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Answers, RenumberAnswers, ::testing::ValuesIn(kAnswerCases), answerName);

// The history reaches past the last operation: the older rename is undone,
// the newer one stays, and "Undo" still reverses the newer one.
TEST_F(Renumber, HistoryUndoesAnOlderOperation) {
  addFiles({"a.txt", "b.txt"});
  setFormat(u"first-/i");
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(has("first-1.txt"));
  // A second list, renamed after the first.
  dlg.indexList.clearAll();
  addFiles({"c.txt"});
  setFormat(u"second-/i");
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(has("second-1.txt"));

  std::vector<HistoryEntry> entries = dlg.historyEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].status, HistoryStatus::CanUndo);
  ASSERT_TRUE(dlg.undoHistoryEntry(entries[1].id));
  finish();
  EXPECT_TRUE(has("a.txt"));
  EXPECT_TRUE(has("b.txt"));
  EXPECT_TRUE(has("second-1.txt"));
  entries = dlg.historyEntries();
  EXPECT_EQ(entries[2].status, HistoryStatus::Undone);
  EXPECT_TRUE(dlg.indexList.undoAvailable());

  commandAndFinish(kUndoButton);
  EXPECT_TRUE(has("c.txt"));
}

TEST_F(Renumber, HistorySaysWhichRowsBlockAnUndo) {
  addFiles({"a.txt", "b.txt"});
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(has("2.txt"));
  writeFile(folder.native("a.txt"), "a new file under the old name");

  const std::vector<HistoryEntry> entries = dlg.historyEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, HistoryStatus::Blocked);
  const std::size_t before = kit.messages.size();
  ASSERT_TRUE(dlg.undoHistoryEntry(entries[0].id));
  finish();
  ASSERT_EQ(kit.messages.size(), before + 1);
  EXPECT_NE(kit.messages.back().text.find(u"row 1: " + folder.path("a.txt") + u" (its old name is taken)"),
            Text::npos);
  EXPECT_TRUE(has("1.txt"));
  EXPECT_TRUE(has("2.txt"));
}

// The history's undo of the operation "Undo" would reverse takes "Undo" away.
TEST_F(Renumber, HistoryUndoOfTheLastOperationEndsTheUndo) {
  addFiles({"a.txt"});
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(dlg.indexList.undoAvailable());
  ASSERT_TRUE(dlg.undoHistoryEntry(dlg.historyEntries()[0].id));
  finish();
  EXPECT_TRUE(has("a.txt"));
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
}

}  // namespace
}  // namespace kavrin::testing
