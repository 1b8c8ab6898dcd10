// The assembled main window through its real widgets on the offscreen
// platform: a whole rename and its undo, the controls an operation switches
// off, closing while the worker runs, the start-up state, and every button's
// number reaching the logic. The worker is held inside a rename by a gate in
// the file system, so the tests see the window mid-operation without timing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "browse/scoped_variable.h"
#include "platform/path_steps_file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"
#include "ui/control_numbers.h"
#include "ui/qt/main_window.h"

namespace kavrin {

// Sees the logic's command tables, so that a number can be checked to have
// a handler without running it.
struct CommandTableProbe {
  static bool handled(int number) {
    for (auto table : {CMainDlg::coreCommands(), CMainDlg::browseCommands(), CMainDlg::settingsCommands(),
                       CMainDlg::projectCommands(), CMainDlg::windowCommands()}) {
      for (const CMainDlg::CommandRow& row : table)
        if (row.number == number) return true;
    }
    return false;
  }
};

namespace {

using testing::ScopedVariable;
using testing::TempFolder;
using testing::writeFile;

// The real file system, whose renames wait while the gate is shut.
class GatedFileSystem : public testing::PathStepsFileSystem {
 public:
  FsError moveNoReplace(TextView from, TextView to) override {
    {
      std::unique_lock lock(mutex_);
      ++waiting_;
      changed_.wait(lock, [this] { return open_; });
      --waiting_;
    }
    return PosixFileSystem::moveNoReplace(from, to);
  }
  void shut() { setOpen(false); }
  void open() { setOpen(true); }
  bool renameHeld() {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
  }

 private:
  void setOpen(bool open) {
    {
      std::lock_guard lock(mutex_);
      open_ = open;
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

std::string madeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

// Runs the action on the popup menu as soon as it is up (its exec blocks).
void whenMenuOpen(std::function<void(QMenu&)> action) {
  QTimer::singleShot(0, [action] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu open";
    action(*menu);
  });
}

constexpr int kOldNameColumn = 1;
constexpr int kPreviewColumn = 2;

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window.dialog()));
  }
  ~MainWindowTest() override { fs.open(); }

  template <class Widget = QWidget>
  Widget& control(int number) {
    auto* widget = qobject_cast<Widget*>(window.dialog().control(number));
    if (widget == nullptr) throw std::runtime_error("no control " + std::to_string(number));
    return *widget;
  }
  void click(int number) { QTest::mouseClick(&control<QAbstractButton>(number), Qt::LeftButton); }
  bool enabled(int number) { return control(number).isEnabled(); }
  bool waitIdle() {
    return QTest::qWaitFor([this] { return !window.logic().operationRunning(); }, 10000);
  }

  // Types the folder into the path box, Enter, and every entry into the list.
  void openAndAddAll(const TempFolder& where) {
    auto& path = control<QLineEdit>(kCurrentPathEdit);
    path.setFocus();
    path.selectAll();
    QTest::keyClicks(&path, QString::fromStdString(where.native()));
    QTest::keyClick(&path, Qt::Key_Return);
    click(kAddAllButton);
    ASSERT_TRUE(waitIdle());
  }

  void addFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) writeFile(folder.native(name), name);
  }
  // The folder's names, sorted.
  std::vector<std::string> onDisk() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.native()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  QString cell(int row, int column) {
    QAbstractItemModel& model = *control<QAbstractItemView>(kIndexListControl).model();
    return model.index(row, column).data().toString();
  }
  int rows() { return control<QAbstractItemView>(kIndexListControl).model()->rowCount(); }

  // The folder's names once the first `done` rows (in list order, which is
  // the file system's) got their new names "1.txt", "2.txt"...
  std::vector<std::string> afterRenames(int done) {
    std::vector<std::string> names;
    for (int row = 0; row < rows(); ++row)
      names.push_back(row < done ? std::to_string(row + 1) + ".txt" : cell(row, kOldNameColumn).toStdString());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Starts a rename of the listed folder and holds the worker in its first rename.
  void startHeldRename() {
    fs.shut();
    click(kRenameButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return fs.renameHeld(); }, 10000));
  }

  TempFolder home;
  ScopedVariable homeVariable{"HOME", home.native()};
  ScopedVariable configVariable{"XDG_CONFIG_HOME", madeFolder(home.native("config"))};
  ScopedVariable dataVariable{"XDG_DATA_HOME", madeFolder(home.native("data"))};
  // The records of this test's operations only: another test's last
  // operation would turn Undo on at the start.
  ScopedVariable stateVariable{"XDG_STATE_HOME", madeFolder(home.native("state"))};
  TempFolder folder;
  GatedFileSystem fs;
  MainWindow window{fs};
};

TEST_F(MainWindowTest, TypedFolderIsAddedPreviewedRenamedAndUndoneThroughTheWidgets) {
  addFiles({"beta.txt", "alpha.txt", "gamma.jpg"});
  openAndAddAll(folder);
  ASSERT_EQ(rows(), 3);

  // The preset comes from the "?" menu, chosen with the keyboard as a user would.
  QStringList offered;
  whenMenuOpen([&](QMenu& menu) {
    for (QAction* action : menu.actions()) {
      offered << action->text();
      if (action->text() == QStringLiteral("IMAGE000<Index>")) menu.setActiveAction(action);
    }
    QTest::keyClick(&menu, Qt::Key_Return);
  });
  click(kFormatHelpButton);
  EXPECT_TRUE(offered.contains(QStringLiteral("IMAGE000<Index>")));
  EXPECT_EQ(control<QLineEdit>(kFormatEdit).text(), QStringLiteral("IMAGE000/i"));

  click(kPreviewButton);
  std::vector<std::string> expected;
  for (int row = 0; row < 3; ++row) {
    const QString old = cell(row, kOldNameColumn);
    const QString extension = old.mid(old.lastIndexOf(u'.'));
    EXPECT_EQ(cell(row, kPreviewColumn), QStringLiteral("IMAGE000%1").arg(row + 1) + extension) << row;
    expected.push_back(cell(row, kPreviewColumn).toStdString());
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"alpha.txt", "beta.txt", "gamma.jpg"}));  // a preview renames nothing

  click(kRenameButton);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(onDisk(), expected);
  EXPECT_TRUE(enabled(kUndoButton));
  EXPECT_EQ(window.logic().sourceList.size(), 3u);  // the folder was listed again
  for (const SourceEntry& entry : window.logic().sourceList.entries())
    EXPECT_EQ(toUtf8(entry.FileName).rfind("IMAGE000", 0), 0u) << toUtf8(entry.FileName);

  click(kUndoButton);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"alpha.txt", "beta.txt", "gamma.jpg"}));
  EXPECT_FALSE(enabled(kUndoButton));
}

// Tab from the focus until it reaches the control, as a user of the keyboard
// alone would; false when a whole round of the window's controls never does.
bool tabTo(QWidget& target) {
  for (int press = 0; press < 80; ++press) {
    if (QApplication::focusWidget() == &target) return true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return QApplication::focusWidget() == &target;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// A list is one stop of the tab order, whichever key leaves it (Tab,
// Shift+Tab, Ctrl+Tab, Ctrl+Shift+Tab), and the arrows move within it.
TEST_F(MainWindowTest, EachListIsOneTabStopThatTheArrowsMoveWithin) {
  addFiles({"a.txt", "b.txt", "c.txt"});
  openAndAddAll(folder);
  window.dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.dialog()));
  const struct {
    int list, before, after;
  } lists[] = {{kSourceListControl, kSystemCheck, kAddSelectedButton},
               {kIndexListControl, kClearAllButton, kTopCheck}};
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool forward;
  } leaves[] = {{Qt::Key_Tab, Qt::NoModifier, true},
                {Qt::Key_Backtab, Qt::ShiftModifier, false},
                {Qt::Key_Tab, Qt::ControlModifier, true},
                {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false}};
  for (const auto& list : lists) {
    auto& view = control<QAbstractItemView>(list.list);
    for (const auto& leave : leaves) {
      SCOPED_TRACE(::testing::Message() << list.list << " key " << leave.key << " modifiers " << leave.modifiers);
      view.setFocus(Qt::TabFocusReason);
      view.setCurrentIndex(view.model()->index(0, 1));
      press(Qt::Key_Down);
      EXPECT_EQ(view.currentIndex().row(), 1);
      EXPECT_EQ(QApplication::focusWidget(), &view);
      press(leave.key, leave.modifiers);
      EXPECT_EQ(QApplication::focusWidget(), &control(leave.forward ? list.after : list.before));
    }
  }
}

// Go to the folder, add its files, type a template, preview, rename and
// undo, with key presses only.
TEST_F(MainWindowTest, AWholeRenameAndItsUndoByKeyboardAlone) {
  addFiles({"IMG_0457.jpg", "IMG_0012.jpg", "IMG_0831.jpg"});
  window.dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.dialog()));
  ASSERT_EQ(QApplication::focusWidget(), &control(kCurrentPathEdit));
  press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(folder.native()));
  press(Qt::Key_Return);
  ASSERT_EQ(window.logic().sourceList.size(), 3u);

  ASSERT_TRUE(tabTo(control(kSourceListControl)));
  press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(tabTo(control(kAddSelectedButton)));
  press(Qt::Key_Space);
  ASSERT_TRUE(waitIdle());
  ASSERT_EQ(rows(), 3);

  ASSERT_TRUE(tabTo(control(kFormatEdit)));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Holiday /i"));
  EXPECT_EQ(control<QLineEdit>(kFormatEdit).text(), QStringLiteral("Holiday /i"));
  ASSERT_TRUE(tabTo(control(kPreviewButton)));
  press(Qt::Key_Space);
  std::vector<std::string> previews;
  for (int row = 0; row < rows(); ++row) previews.push_back(cell(row, kPreviewColumn).toStdString());
  std::sort(previews.begin(), previews.end());
  EXPECT_EQ(previews, (std::vector<std::string>{"Holiday 1.jpg", "Holiday 2.jpg", "Holiday 3.jpg"}));

  ASSERT_TRUE(tabTo(control(kRenameButton)));
  press(Qt::Key_Space);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(onDisk(), previews);

  ASSERT_TRUE(tabTo(control(kUndoButton)));
  press(Qt::Key_Space);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"IMG_0012.jpg", "IMG_0457.jpg", "IMG_0831.jpg"}));
}

// What a rename switches off, and what it switches on instead.
constexpr int kOffWhileRenaming[] = {
    kGoButton,        kQuickLocationsButton, kHomeButton,         kUpdateButton,        kCollapseButton,
    kFolderTree,      kCurrentPathEdit,      kSourceListControl,  kHiddenCheck,         kSystemCheck,
    kAddAllButton,    kAddCheckedButton,     kAddSelectedButton,  kRemoveSelectedButton, kRemoveCheckedButton,
    kClearAllButton,  kIndexListControl,     kNumbersRadio,       kLettersRadio,        kAutomaticCheck,
    kFixNameButton,   kStartFromEdit,        kFormatEdit,         kSuffixEdit,          kChangeDestinationCheck,
    kLoadButton,      kFilesRadio,           kFoldersRadio,       kPreviewButton,       kStepEdit,
    kStepUpDown,      kUpButton,             kDownButton,         kRenameButton,        kUndoButton};
constexpr int kOnWhileRenaming[] = {kCancelButton, kProgressBar, kStatusLabel};

TEST_F(MainWindowTest, RenameSwitchesTheWindowOffAndCancelStopsItAtTheNextRow) {
  addFiles({"a.txt", "b.txt", "c.txt", "d.txt"});
  openAndAddAll(folder);
  for (int number : kOffWhileRenaming) {
    if (number != kUndoButton) {
      EXPECT_TRUE(enabled(number)) << "before " << number;
    }
  }
  for (int number : kOnWhileRenaming) EXPECT_FALSE(enabled(number)) << "before " << number;

  startHeldRename();
  for (int number : kOffWhileRenaming) EXPECT_FALSE(enabled(number)) << "during " << number;
  for (int number : kOnWhileRenaming) EXPECT_TRUE(enabled(number)) << "during " << number;
  EXPECT_EQ(control<QLabel>(kStatusLabel).text(), QStringLiteral("Renaming:"));
  EXPECT_EQ(control<QProgressBar>(kProgressBar).maximum(), 4);
  EXPECT_TRUE(enabled(kAboutButton));
  // Painting waits a moment only, so that a longer operation shows all this.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.dialog().updatesEnabled(); }, 2000));

  // The cancel's report is read and answered as soon as it shows.
  QString report;
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      report = box->text();
      box->accept();
    }
  });
  answer.start();
  click(kCancelButton);
  fs.open();
  ASSERT_TRUE(waitIdle());
  answer.stop();
  EXPECT_EQ(report, QStringLiteral("The operation was cancelled: 1 row was renamed, 3 rows were not renamed."));
  // The row in hand finishes; the others keep their names, and what was
  // done can be undone.
  EXPECT_EQ(onDisk(), afterRenames(1));
  for (int number : kOffWhileRenaming) EXPECT_TRUE(enabled(number)) << "after " << number;
  for (int number : kOnWhileRenaming) EXPECT_FALSE(enabled(number)) << "after " << number;
  EXPECT_EQ(control<QLabel>(kStatusLabel).text(), QStringLiteral("Kavrin:"));
  EXPECT_EQ(control<QProgressBar>(kProgressBar).value(), 0);

  click(kUndoButton);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
  // A short operation holds no paint beyond its end.
  EXPECT_TRUE(window.dialog().updatesEnabled());
}

TEST_F(MainWindowTest, EscapeDuringARenameFinishesOnlyAfterTheWorkerAndLosesNoFile) {
  const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
  addFiles(names);
  openAndAddAll(folder);
  std::vector<std::pair<int, bool>> finished;  // code, worker still running
  QObject::connect(&window, &MainWindow::finished,
                   [&](int code) { finished.emplace_back(code, window.logic().operationRunning()); });

  startHeldRename();
  bool releasedBeforeFinished = false;
  QTimer::singleShot(50, [&] {
    releasedBeforeFinished = finished.empty();
    fs.open();
  });
  QTest::keyClick(&window.dialog(), Qt::Key_Escape);  // returns once closed

  EXPECT_TRUE(releasedBeforeFinished);
  EXPECT_EQ(finished, (std::vector<std::pair<int, bool>>{{2, false}}));
  EXPECT_FALSE(window.dialog().isVisible());
  // The cancel reaches the worker before its next row: the row in hand is
  // the only one renamed, and no file is missing or doubled.
  EXPECT_EQ(onDisk(), afterRenames(1));

  window.dialog().reject();  // a second close request changes nothing
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(MainWindowTest, StartsIdleWithStepOneAndShrinksOnlyToItsMinimum) {
  EXPECT_EQ(control<QLabel>(kStatusLabel).text(), QStringLiteral("Kavrin:"));
  EXPECT_FALSE(enabled(kStatusLabel));
  EXPECT_EQ(control<QProgressBar>(kProgressBar).value(), 0);
  EXPECT_FALSE(enabled(kProgressBar));
  EXPECT_FALSE(enabled(kCancelButton));
  EXPECT_FALSE(enabled(kUndoButton));
  EXPECT_EQ(control<QLineEdit>(kStepEdit).text(), QStringLiteral("1"));
  EXPECT_TRUE(control<QLineEdit>(kStepEdit).isReadOnly());
  EXPECT_EQ(window.dialog().windowTitle(), QStringLiteral("Kavrin"));
  EXPECT_EQ(window.dialog().focusWidget(), &control(kCurrentPathEdit));

  const QSize first = window.dialog().firstSize();
  window.dialog().resize(QSize(10, 10));
  EXPECT_EQ(window.dialog().size(), window.dialog().minimumSize());
  window.dialog().resize(first + QSize(100, 50));
  EXPECT_EQ(window.dialog().size(), first + QSize(100, 50));
}

// An operation switches its controls off, which moves the focus on to the
// next control still on ("About" after a rename); afterwards it comes back.
TEST_F(MainWindowTest, FocusComesBackWhereItWasAfterAnOperation) {
  addFiles({"a.txt", "b.txt"});
  openAndAddAll(folder);
  window.dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.dialog()));

  control(kRenameButton).setFocus();
  click(kRenameButton);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"1.txt", "2.txt"}));
  EXPECT_EQ(QApplication::focusWidget(), &control(kRenameButton));

  // "Undo" stays off once undone: the index list takes the focus instead.
  control(kUndoButton).setFocus();
  click(kUndoButton);
  ASSERT_TRUE(waitIdle());
  EXPECT_FALSE(enabled(kUndoButton));
  EXPECT_EQ(QApplication::focusWidget(), &control(kIndexListControl));
}

// At the window's first size the test results are in sight, and a camera's
// file name shows whole as old name and as preview.
TEST_F(MainWindowTest, IndexListShowsEveryColumnUpToResultAtTheFirstSize) {
  auto& view = control<QTableView>(kIndexListControl);
  constexpr int kResultColumn = 3;
  EXPECT_LE(view.columnViewportPosition(kResultColumn) + view.columnWidth(kResultColumn),
            view.viewport()->width() - view.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  const int name = view.fontMetrics().horizontalAdvance(QStringLiteral("IMG_0001.jpg")) + margins;
  EXPECT_GE(view.columnWidth(kOldNameColumn), name);
  EXPECT_GE(view.columnWidth(kPreviewColumn), name);
  EXPECT_GE(view.columnWidth(kResultColumn), view.fontMetrics().horizontalAdvance(QStringLiteral("Error:")) + margins);
}

// The names show whole before any other column widens: at the first size,
// where Result keeps room for the start of an error and Source Path is
// scrolled to, and in a wide window, where Source Path gets what the names
// leave.
TEST_F(MainWindowTest, OldAndNewNamesTakeTheWidthFirstAndShowWhole) {
  const struct {
    const char* oldName;
    const char* format;
    int wider;
  } cases[] = {
      {"Holiday 01.jpg", "Holiday 1/i", 0},
      {"Holiday 01.jpg", "Holiday 1/i", 560},
      {"Holiday in the mountains with the whole family 01.jpg", "Summer holiday in the mountains 0/i", 560},
  };
  constexpr int kResultColumn = 3, kSourcePathColumn = 4;
  auto& view = control<QTableView>(kIndexListControl);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.oldName << " wider by " << c.wider);
    click(kClearAllButton);
    std::filesystem::remove_all(folder.native());
    std::filesystem::create_directories(folder.native());
    addFiles({c.oldName});
    window.dialog().resize(window.dialog().firstSize() + QSize(c.wider, 0));
    openAndAddAll(folder);
    control<QLineEdit>(kFormatEdit).setText(QString::fromUtf8(c.format));
    click(kPreviewButton);
    QTest::qWait(0);
    ASSERT_EQ(rows(), 1);
    for (int column : {kOldNameColumn, kPreviewColumn})
      EXPECT_GE(view.columnWidth(column), view.sizeHintForIndex(view.model()->index(0, column)).width()) << column;
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    EXPECT_GE(view.columnWidth(kResultColumn), view.fontMetrics().horizontalAdvance(QStringLiteral("Error:")) + margins);
    // Whatever the names leave goes on to the other columns (room for a
    // vertical scroll bar kept), none is left over.
    const int right = view.columnViewportPosition(kSourcePathColumn) + view.columnWidth(kSourcePathColumn);
    EXPECT_GE(right + view.horizontalScrollBar()->value(),
              view.viewport()->width() - view.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
}

// A double click on a column's divider fits the column to its contents, and
// the width stays the user's when the window changes size.
TEST_F(MainWindowTest, DoubleClickOnADividerFitsTheColumnToItsContents) {
  addFiles({"Holiday in the mountains with the whole family 01.jpg", "b.jpg"});
  openAndAddAll(folder);
  auto& view = control<QTableView>(kIndexListControl);
  QHeaderView& header = *view.horizontalHeader();
  const int divider = header.sectionViewportPosition(kOldNameColumn) + header.sectionSize(kOldNameColumn) - 1;
  QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, QPoint(divider, header.height() / 2));
  const int fitted = static_cast<QAbstractItemView&>(view).sizeHintForColumn(kOldNameColumn);
  EXPECT_EQ(view.columnWidth(kOldNameColumn), fitted);
  EXPECT_GE(fitted, view.sizeHintForIndex(view.model()->index(0, kOldNameColumn)).width());
  window.dialog().resize(window.dialog().size() + QSize(200, 0));
  QTest::qWait(0);
  EXPECT_EQ(view.columnWidth(kOldNameColumn), fitted);
}

// The window opens within the screen's room, can be made smaller than its
// first size, and there scrolls to whatever the keyboard reaches.
TEST_F(MainWindowTest, FitsTheScreenAndScrollsToTheFocusBelowItsFirstSize) {
  TemplateDialog& dialog = window.dialog();
  window.dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const QSize first = dialog.firstSize();
  EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
  EXPECT_LT(dialog.minimumWidth(), first.width());
  EXPECT_LT(dialog.minimumHeight(), first.height());

  dialog.resize(dialog.minimumSize());
  ASSERT_EQ(dialog.size(), dialog.minimumSize());
  control(kCurrentPathEdit).setFocus(Qt::TabFocusReason);
  for (int number : {kFormatEdit, kPreviewButton, kRenameButton, kAboutButton, kCurrentPathEdit}) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(tabTo(control(number)));
    QRect inSight = dialog.rect();
    for (auto* bar : dialog.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!bar->isVisible()) continue;
      if (bar->orientation() == Qt::Horizontal) inSight.setBottom(bar->y() - 1);
      else inSight.setRight(bar->x() - 1);
    }
    EXPECT_TRUE(inSight.contains(control(number).geometry())) << inSight.width() << "x" << inSight.height();
  }
  // At the first size again, nothing is scrolled.
  dialog.resize(first);
  EXPECT_EQ(control(kCurrentPathEdit).geometry(),
            dialog.units().rect(*dialog.dialogTemplate().find(kCurrentPathEdit)));
}

// The destination is chosen with "Destination" only: its box shows the
// window's background, as read-only boxes do, not the white of a box to
// type in, and typing changes nothing.
TEST_F(MainWindowTest, TheDestinationBoxLooksAsReadOnlyAsItIs) {
  click(kChangeDestinationCheck);
  ASSERT_TRUE(enabled(kDestinationEdit));
  auto& destination = control<QLineEdit>(kDestinationEdit);
  const auto background = [](QWidget& box) {
    return box.grab().toImage().pixelColor(box.width() - 6, box.height() / 2);
  };
  EXPECT_NE(background(destination), background(control(kSuffixEdit)));
  EXPECT_EQ(background(destination), window.dialog().palette().color(QPalette::Window));
  destination.setFocus();
  QTest::keyClicks(&destination, QString::fromStdString(folder.native()));
  EXPECT_TRUE(destination.text().isEmpty());
}

TEST_F(MainWindowTest, EveryControlTipIsInstalled) {
  EXPECT_TRUE(window.dialog().testAttribute(Qt::WA_AlwaysShowToolTips));
  EXPECT_EQ(control(kFolderTree).toolTip(), "Source Tree");
  EXPECT_EQ(control(kAutomaticCheck).toolTip(), "Generate digits to fit the index");
  EXPECT_EQ(control(kAutomaticCheck).accessibleDescription(), "Generate digits to fit the index");
  EXPECT_EQ(control(kAddCheckedButton).accessibleName(), "Add checked");
}

// Closes whatever a command opened (menus, message boxes, file and folder
// choosers, the About box) as soon as it is up, and remembers its class.
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        closed.insert(popup->metaObject()->className());
        popup->close();
      } else if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        closed.insert(modal->metaObject()->className());
        modal->reject();
      }
    });
    timer_.start();
  }
  std::set<std::string> closed;

 private:
  QTimer timer_;
};

TEST_F(MainWindowTest, EveryButtonAndEditSendsItsOwnNumberToAHandlerOfTheLogic) {
  // "Explore" would start the desktop's file manager; its handler is checked
  // like the others, only not clicked.
  const std::set<int> notClicked = {kExploreButton};
  ModalCloser closer;
  QSignalSpy commands(&window.dialog(), &TemplateDialog::command);
  std::set<int> reached;
  for (const ControlTemplate& c : window.dialog().dialogTemplate().controls) {
    const bool isButton = c.kind == ControlKind::PushButton || c.kind == ControlKind::CheckBox ||
                          c.kind == ControlKind::RadioButton;
    const bool isTypedEdit = c.kind == ControlKind::Edit && (c.style & kCommandOnChange);
    if (!isButton && !isTypedEdit) continue;
    SCOPED_TRACE(c.number);
    EXPECT_TRUE(CommandTableProbe::handled(c.number));
    if (notClicked.count(c.number)) continue;

    commands.clear();
    QWidget& widget = control(c.number);
    widget.setEnabled(true);  // those an idle window disables are wired all the same
    if (isButton)
      static_cast<QAbstractButton&>(widget).click();
    else
      static_cast<QLineEdit&>(widget).setText(static_cast<QLineEdit&>(widget).text() + "1");
    ASSERT_TRUE(waitIdle());
    const bool sent = std::any_of(commands.begin(), commands.end(),
                                  [&](const QList<QVariant>& args) { return args.at(0).toInt() == c.number; });
    EXPECT_TRUE(sent);
    if (sent) reached.insert(c.number);
  }
  for (int number : {kAboutButton, kTopCheck, kFilesRadio, kCancelButton, kFormatEdit, kSuffixEdit}) {
    EXPECT_TRUE(reached.count(number)) << number;
  }
  // The menus and dialogs behind the buttons opened through the real kit.
  EXPECT_TRUE(closer.closed.count("QMenu"));
  EXPECT_TRUE(window.dialog().isVisible());
}

}  // namespace
}  // namespace kavrin
