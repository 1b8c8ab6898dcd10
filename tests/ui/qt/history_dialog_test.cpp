// The history window through its real widgets: opened by its shortcut, it
// lists the recorded operations newest first, says which rows block an
// undo, and undoes an older operation through the main window's worker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>

#include "browse/scoped_variable.h"
#include "operations/operation_plans.h"
#include "operations/record_writer.h"
#include "operations/recorded_operation.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"
#include "ui/qt/history_dialog.h"
#include "ui/qt/main_window.h"

namespace kavrin {
namespace {

using testing::ScopedVariable;
using testing::TempFolder;

std::string madeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

constexpr int kRowsColumn = 2;
constexpr int kFolderColumn = 3;
constexpr int kStateColumn = 4;

class HistoryWindowTest : public ::testing::Test {
 protected:
  HistoryWindowTest() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window.dialog()));
  }

  // A rename in place recorded in the window's record folder, as an earlier
  // run of the program left it.
  void renamed(const std::string& from, const std::string& to) {
    testing::writeFile(folder.native(from), from);
    PosixRecordStore records(fromNative(home.native("state/Kavrin")));
    std::atomic<bool> cancel{false};
    const RecordedOutcome done = runRecorded(
        fs, records, planRename(fs, {{folder.path(from), fromNative(to)}}, false), false, cancel, nullptr);
    ASSERT_EQ(done.answer, OperationAnswer::Done);
  }

  // A rename of n files "p0".."p<n-1>" to "q0".., recorded in one record.
  void renamedMany(int n) {
    std::vector<RowPaths> rows;
    for (int i = 0; i < n; ++i) {
      const std::string name = "p" + std::to_string(i);
      testing::writeFile(folder.native(name), name);
      rows.push_back({folder.path(name), fromUtf8("q" + std::to_string(i))});
    }
    PosixRecordStore records(fromNative(home.native("state/Kavrin")));
    std::atomic<bool> cancel{false};
    ASSERT_EQ(runRecorded(fs, records, planRename(fs, rows, false), false, cancel, nullptr).answer, OperationAnswer::Done);
  }

  // Answers the next question box with button, once it shows; its text
  // goes to asked.
  void answerQuestion(QMessageBox::StandardButton button, QString& asked) {
    QTimer::singleShot(0, [button, &asked] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked = box->text();
      box->button(button)->click();
    });
  }

  HistoryDialog* openByShortcut() {
    QTest::keyClick(&window.dialog(), Qt::Key_H, Qt::ControlModifier);
    auto* dialog = window.dialog().findChild<HistoryDialog*>();
    if (dialog != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }

  TempFolder home;
  ScopedVariable homeVariable{"HOME", home.native()};
  ScopedVariable configVariable{"XDG_CONFIG_HOME", madeFolder(home.native("config"))};
  ScopedVariable dataVariable{"XDG_DATA_HOME", madeFolder(home.native("data"))};
  ScopedVariable stateVariable{"XDG_STATE_HOME", madeFolder(home.native("state"))};
  TempFolder folder;
  PosixFileSystem fs;
  MainWindow window{fs};
};

TEST_F(HistoryWindowTest, ListsBlocksAndUndoesAnOlderOperation) {
  renamed("oldest.jpg", "IMG01.jpg");
  renamed("older.jpg", "IMG02.jpg");
  renamed("newest.jpg", "IMG03.jpg");
  testing::writeFile(folder.native("oldest.jpg"), "a new file under the old name");

  HistoryDialog* dialog = openByShortcut();
  ASSERT_NE(dialog, nullptr) << "Ctrl+H opened no history window";
  QTreeWidget& list = dialog->list();
  ASSERT_EQ(list.topLevelItemCount(), 3);
  EXPECT_EQ(list.topLevelItem(0)->text(kStateColumn), QStringLiteral("Can be undone"));
  EXPECT_EQ(list.topLevelItem(0)->text(kFolderColumn), QString::fromStdString(folder.native()));
  EXPECT_EQ(list.topLevelItem(2)->text(kStateColumn), QStringLiteral("Blocked by later changes"));

  list.setCurrentItem(list.topLevelItem(2));
  EXPECT_FALSE(dialog->undoButton().isEnabled());
  EXPECT_TRUE(dialog->details().toPlainText().contains(
      QStringLiteral("row 1: %1 (its old name is taken)").arg(QString::fromStdString(folder.native("oldest.jpg")))));

  // The window as a user sees it, for people to look at.
  const QString shots = QStringLiteral(KAVRIN_SCREENSHOT_DIR);
  QDir().mkpath(shots);
  EXPECT_TRUE(dialog->grab().save(shots + QStringLiteral("/history-window.png"), "PNG"));

  list.setCurrentItem(list.topLevelItem(1));
  ASSERT_TRUE(dialog->undoButton().isEnabled());
  QTest::mouseClick(&dialog->undoButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return list.topLevelItemCount() == 4 && !window.logic().operationRunning(); }, 10000));
  EXPECT_EQ(testing::readFile(folder.native("older.jpg")), "older.jpg");
  EXPECT_TRUE(testing::entryExists(folder.native("IMG03.jpg")));
  EXPECT_EQ(list.topLevelItem(2)->text(kStateColumn), QStringLiteral("Undone"));
  EXPECT_EQ(list.currentItem(), list.topLevelItem(2));  // the selection stays on the entry
}

// The details list what the selected operation did to each row, through a
// model (no widget per row), and the state and count columns are never cut.
TEST_F(HistoryWindowTest, DetailsListTheRowsAndNothingIsCut) {
  renamedMany(3);
  {  // An operation that stopped after its first row, as a kill leaves it.
    testing::writeFile(folder.native("k0"), "k0");
    testing::writeFile(folder.native("k1"), "k1");
    PosixRecordStore records(fromNative(home.native("state/Kavrin")));
    OperationRecord plan = planRename(fs, {{folder.path("k0"), u"K0"}, {folder.path("k1"), u"K1"}}, false);
    RecordWriter writer(records);
    Text error;
    ASSERT_TRUE(writer.begin(plan, error));
    ASSERT_EQ(fs.moveNoReplace(plan.steps[0].from, plan.steps[0].to), FsError::None);
    writer.noteOutcome(0, StepState::Done, FsError::None);
    ASSERT_TRUE(writer.flush());
  }
  HistoryDialog* dialog = openByShortcut();
  ASSERT_NE(dialog, nullptr);
  QTreeWidget& list = dialog->list();
  ASSERT_EQ(list.topLevelItemCount(), 2);
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    for (int column : {kRowsColumn, kStateColumn}) {
      const QString text = list.topLevelItem(i)->text(column);
      EXPECT_GE(list.columnWidth(column), list.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
  }

  QAbstractItemModel* rows = dialog->rows().model();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->rowCount(), 2);  // the interrupted one is the newest
  const auto cell = [&](int row, int column) { return rows->index(row, column).data().toString(); };
  EXPECT_EQ(cell(0, 1), QStringLiteral("k0"));
  EXPECT_EQ(cell(0, 2), QStringLiteral("K0"));
  EXPECT_EQ(cell(0, 3), QStringLiteral("Done"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("Not done"));

  list.setCurrentItem(list.topLevelItem(1));
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(cell(2, 0), QStringLiteral("3"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("p2"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("q2"));
  EXPECT_FALSE(dialog->details().toPlainText().contains(QStringLiteral("Can be undone")));
}

// A rename done elsewhere while the window is open shows on Refresh; the
// undo of a large operation asks first, and No leaves every file alone.
TEST_F(HistoryWindowTest, RefreshShowsNewOperationsAndALargeUndoAsksFirst) {
  HistoryDialog* dialog = openByShortcut();
  ASSERT_NE(dialog, nullptr);
  QTreeWidget& list = dialog->list();
  EXPECT_EQ(list.topLevelItemCount(), 0);
  const int large = static_cast<int>(kAskBeforeUndoAbove) + 1;
  renamedMany(large);
  QPushButton* again = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("&Refresh")) again = button;
  ASSERT_NE(again, nullptr);
  QTest::mouseClick(again, Qt::LeftButton);
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(dialog->rows().model()->rowCount(), large);

  QString asked;
  answerQuestion(QMessageBox::No, asked);
  QTest::mouseClick(&dialog->undoButton(), Qt::LeftButton);
  EXPECT_TRUE(asked.contains(QStringLiteral("%1 rows").arg(large))) << asked.toStdString();
  EXPECT_FALSE(window.logic().operationRunning());
  EXPECT_TRUE(testing::entryExists(folder.native("q0")));

  asked.clear();
  answerQuestion(QMessageBox::Yes, asked);
  QTest::mouseClick(&dialog->undoButton(), Qt::LeftButton);
  EXPECT_FALSE(asked.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return list.topLevelItemCount() == 2 && !window.logic().operationRunning(); }, 20000));
  EXPECT_TRUE(testing::entryExists(folder.native("p0")));
  EXPECT_FALSE(testing::entryExists(folder.native("q0")));
}

}  // namespace
}  // namespace kavrin
