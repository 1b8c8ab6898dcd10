// The history window through its real widgets: opened by its shortcut, it
// lists the recorded operations newest first, says which rows block an
// undo, and undoes an older operation through the main window's worker.

#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>

#include "browse/scoped_variable.h"
#include "operations/operation_plans.h"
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
    ASSERT_EQ(done.answer, 1);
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

}  // namespace
}  // namespace kavrin
