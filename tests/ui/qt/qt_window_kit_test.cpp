// The Qt window kit over real widgets: controls by number, the window thread
// serving calls from a worker, balloons, popup menus, message boxes and file
// dialogs. Modal dialogs and menus are driven from a zero timer that runs
// inside their own event loop.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ui/control_numbers.h"
#include "ui/qt/balloon_widget.h"
#include "ui/qt/popup_placement.h"
#include "ui/qt/qt_window_kit.h"

namespace kavrin {
namespace {

// Control number the tests pass wherever they expect the kit to find no widget, so the fixture's
// lookup answers nullptr for it.
constexpr int kMissing = 4242;

// Runs the action on the modal widget or popup as soon as it is up.
template <typename Widget>
void whenOpen(std::function<void(Widget&)> action) {
  // A zero-delay single shot fires the next time an event loop runs, which is the nested loop of
  // the dialog or menu that the kit call after whenOpen opens; it must be scheduled before that
  // call, since the call does not return until the dialog closes.
  QTimer::singleShot(0, [action] {
    // A popup menu is looked for first and the active modal widget only when no popup is up, so
    // the one helper serves both menus and modal dialogs.
    QWidget* top = QApplication::activePopupWidget();
    if (top == nullptr) top = QApplication::activeModalWidget();
    auto* widget = qobject_cast<Widget*>(top);
    // ASSERT_NE returns only from this void lambda, so a missing widget records a fatal failure
    // and skips the action.
    ASSERT_NE(widget, nullptr) << "no " << Widget::staticMetaObject.className() << " open";
    // The action is captured by value so it outlives whenOpen's frame; the references it holds
    // stay valid because the timer fires inside the kit call in the same test body.
    action(*widget);
  });
}

// The file dialogs keep their state in the user's folders: while a test
// runs, those point into one temporary folder, kept for the whole run since
// Qt remembers where its settings file is.
class TemporaryHome {
 public:
  TemporaryHome() {
    // Static, so it is made on the first construction and lives until program exit: every
    // TemporaryHome in the run points into the same folder.
    static QTemporaryDir home;
    // Saved in kNames order so the destructor can restore by index; qgetenv answers a null array
    // for a variable that is not set.
    for (const char* name : kNames) saved_.push_back(qgetenv(name));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  }
  ~TemporaryHome() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      // A null saved value means the variable was unset before, so it is removed again rather than
      // set to an empty string.
      if (saved_[i].isNull())
        qunsetenv(kNames[i]);
      else
        qputenv(kNames[i], saved_[i]);
    }
  }

 private:
  // The three redirected variables; the constructor's saving and the destructor's restoring share
  // this order.
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  std::vector<QByteArray> saved_;
};

// A real top-level window holding one widget of each kind the kit drives, each registered under
// its control number so the kit reaches it only through the lookup given to kit.
class QtWindowKitTest : public ::testing::Test {
 protected:
  // Fixed geometry gives known places for the balloon stems and menu points checked later; the
  // widgets are children of window, which deletes them.
  QtWindowKitTest() {
    window.setGeometry(100, 100, 400, 300);
    add(kFormatEdit, new QLineEdit(&window), {20, 20, 120, 22});
    add(kStatusLabel, new QLabel(&window), {20, 50, 120, 20});
    add(kGoButton, new QPushButton(&window), {150, 20, 60, 24});
    // A checkable push button stands for the top check, so check state is covered on a button that
    // is not a QCheckBox.
    auto* top = new QPushButton(&window);
    top->setCheckable(true);
    add(kTopCheck, top, {220, 20, 30, 24});
    add(kHiddenCheck, new QCheckBox(&window), {260, 20, 30, 24});
    add(kFilesRadio, new QRadioButton(&window), {20, 80, 80, 20});
    add(kFoldersRadio, new QRadioButton(&window), {100, 80, 80, 20});
    add(kStepEdit, new QSpinBox(&window), {20, 110, 60, 22});
    add(kProgressBar, new QProgressBar(&window), {20, 140, 200, 16});
    auto* tree = new QTreeView(&window);
    tree->setModel(&treeModel);
    add(kFolderTree, tree, {20, 170, 200, 110});
    // Shown so that focus and mapToGlobal work on the offscreen platform.
    window.show();
  }

  // Places the widget and registers it; adding the same number twice replaces the earlier entry.
  void add(int number, QWidget* widget, QRect place) {
    widget->setGeometry(place);
    controls[number] = widget;
  }

  template <typename Widget>
  Widget& control(int number) {
    // Callers ask only for numbers and widget types the constructor registered.
    return *qobject_cast<Widget*>(controls.at(number));
  }

  // Declared before kit, so the window and the map the lookup reads through this exist when kit is
  // built, and kit is destroyed first.
  QWidget window;
  QStandardItemModel treeModel;
  std::map<int, QWidget*> controls;
  // kMainWindow is never put in the map, yet texts and balloons still reach the window, so the kit
  // handles that number without this lookup.
  QtWindowKit kit{&window, [this](int number) {
                    auto found = controls.find(number);
                    return found != controls.end() ? found->second : nullptr;
                  }};
};

TEST_F(QtWindowKitTest, TextsOfEveryKindBothWaysAndFailureWhereThereIsNone) {
  // Mixes a character outside the basic plane (a surrogate pair in UTF-16), an accented letter,
  // and markup-like characters, to show each control passes text through unchanged.
  const Text text = u"IMAGE000/i \u00e9 \U0001F600 & <b>";
  for (int number : {kFormatEdit, kStatusLabel, kGoButton, kTopCheck, kMainWindow}) {
    SCOPED_TRACE(number);
    // ASSERT stops the test at the first control that refuses, with SCOPED_TRACE naming its
    // number.
    ASSERT_TRUE(kit.setControlText(number, text));
    EXPECT_EQ(kit.controlText(number), text);
  }
  // The widget itself holds the text, not only what the kit reads back.
  EXPECT_EQ(control<QLineEdit>(kFormatEdit).text(), QString::fromStdU16String(text));
  EXPECT_EQ(window.windowTitle(), QString::fromStdU16String(text));

  // The step box holds a number only; a text that is none is refused.
  EXPECT_TRUE(kit.setControlText(kStepEdit, u"7"));
  EXPECT_EQ(kit.controlText(kStepEdit), u"7");
  // A refused text leaves the box's earlier value, 7, in place.
  EXPECT_FALSE(kit.setControlText(kStepEdit, u"seven"));
  EXPECT_EQ(control<QSpinBox>(kStepEdit).value(), 7);

  // A progress bar and a tree have no text the kit reads or writes, so they answer like a missing
  // control: nullopt and false.
  for (int number : {kMissing, kProgressBar, kFolderTree}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(kit.controlText(number), std::nullopt);
    EXPECT_FALSE(kit.setControlText(number, u"x"));
  }
}

TEST_F(QtWindowKitTest, CheckStatesIncludingRadioButtonsSetByCode) {
  kit.setChecked(kTopCheck, true);
  kit.setChecked(kHiddenCheck, true);
  EXPECT_TRUE(control<QPushButton>(kTopCheck).isChecked());
  EXPECT_TRUE(kit.isChecked(kTopCheck));
  EXPECT_TRUE(kit.isChecked(kHiddenCheck));

  // The logic sets both radio buttons itself: one is cleared, then the
  // other set, so for a moment neither is checked.
  kit.setChecked(kFilesRadio, true);
  // Clearing the checked radio leaves neither of the pair checked, so the kit lets both be off at
  // once.
  kit.setChecked(kFilesRadio, false);
  EXPECT_FALSE(kit.isChecked(kFilesRadio));
  EXPECT_FALSE(kit.isChecked(kFoldersRadio));
  kit.setChecked(kFoldersRadio, true);
  EXPECT_TRUE(kit.isChecked(kFoldersRadio));
  // A click still moves the mark from one to the other.
  control<QRadioButton>(kFilesRadio).click();
  EXPECT_TRUE(kit.isChecked(kFilesRadio));
  EXPECT_FALSE(kit.isChecked(kFoldersRadio));

  // Setting a check on a button that cannot hold one, or on a missing control, is ignored;
  // isChecked then answers false for both.
  kit.setChecked(kGoButton, true);  // a plain push button has no check state
  kit.setChecked(kMissing, true);
  EXPECT_FALSE(kit.isChecked(kGoButton));
  EXPECT_FALSE(kit.isChecked(kMissing));
}

TEST_F(QtWindowKitTest, EnabledCaretFocusProgressAndRedraw) {
  kit.setEnabled(kGoButton, false);
  EXPECT_FALSE(kit.isEnabled(kGoButton));
  EXPECT_FALSE(control<QPushButton>(kGoButton).isEnabled());
  kit.setEnabled(kGoButton, true);
  EXPECT_TRUE(kit.isEnabled(kGoButton));
  // A missing control reads as disabled.
  EXPECT_FALSE(kit.isEnabled(kMissing));

  auto& edit = control<QLineEdit>(kFormatEdit);
  edit.setText("abcdef");
  // setCaret selects from start to end with the cursor at end: on "abcdef", 1 and 4 select "bcd"
  // with the cursor at 4.
  kit.setCaret(kFormatEdit, 1, 4);
  EXPECT_EQ(edit.selectedText(), "bcd");
  EXPECT_EQ(edit.cursorPosition(), 4);
  kit.setCaret(kFormatEdit, 6, 6);  // the caret at the end, nothing selected
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_EQ(edit.cursorPosition(), 6);

  kit.setFocus(kFormatEdit);
  // The window's focus widget is the edit, so the focus reached it even on the offscreen platform.
  EXPECT_EQ(window.focusWidget(), &edit);

  auto& bar = control<QProgressBar>(kProgressBar);
  kit.setProgressRange(kProgressBar, 0);  // an empty bar, not a busy one
  // QProgressBar shows a busy indicator when minimum and maximum are equal, so the check is only
  // that the maximum stays above the minimum.
  EXPECT_GT(bar.maximum(), bar.minimum());
  kit.setProgressRange(kProgressBar, 50);
  kit.setProgressPosition(kProgressBar, 20);
  EXPECT_EQ(bar.maximum(), 50);
  EXPECT_EQ(bar.value(), 20);
  // A position past the range is clamped: 80 against a range of 50 gives 50.
  kit.setProgressPosition(kProgressBar, 80);
  EXPECT_EQ(bar.value(), 50);

  kit.setRedraw(kFolderTree, false);
  // setRedraw maps onto the widget's updatesEnabled.
  EXPECT_FALSE(controls[kFolderTree]->updatesEnabled());
  kit.setRedraw(kFolderTree, true);
  EXPECT_TRUE(controls[kFolderTree]->updatesEnabled());
}

TEST_F(QtWindowKitTest, WorkerCallsRunOnTheWindowThreadWhileItServes) {
  const std::thread::id windowThread = std::this_thread::get_id();
  std::thread::id ranOn;
  // Atomic because the window thread reads it in serveUntil's predicate while the worker writes
  // it.
  std::atomic<bool> finished{false};
  // A plain bool is enough: it is read only after join, which orders the worker's write before the
  // read.
  bool failureCarried = false;
  std::thread worker([&] {
    // Each call returns only after its body ran on the window thread (the thrown error below comes
    // back to the worker), so i, captured by reference, is still the current value when the body
    // reads it.
    for (int i = 1; i <= 20; ++i) {
      kit.callOnWindowThread([&] {
        ranOn = std::this_thread::get_id();
        kit.setProgressRange(kProgressBar, 20);
        kit.setProgressPosition(kProgressBar, i);
      });
    }
    try {
      // An exception thrown in the body on the window thread comes back to the worker as the same
      // type.
      kit.callOnWindowThread([] { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error&) {
      failureCarried = true;
    }
    finished = true;
  });
  // The window thread runs the worker's calls until the predicate holds; without serving, the
  // worker's first call would never return.
  kit.serveUntil([&] { return finished.load(); });
  // Joined after serving, so ranOn and failureCarried are read only once the worker has stopped
  // writing them.
  worker.join();
  EXPECT_EQ(ranOn, windowThread);
  // The last of the twenty calls set position 20 of 20.
  EXPECT_EQ(control<QProgressBar>(kProgressBar).value(), 20);
  EXPECT_TRUE(failureCarried);

  // On the window thread the call runs at once.
  bool ran = false;
  kit.callOnWindowThread([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(QtWindowKitTest, MessageBoxButtonsAndAnswers) {
  struct Case {
    MessageButtons buttons;
    QMessageBox::StandardButton click;  // NoButton: Escape
    MessageAnswer answer;
  };
  const Case cases[] = {
      {MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok},
      {MessageButtons::Ok, QMessageBox::NoButton, MessageAnswer::Ok},
      {MessageButtons::OkCancel, QMessageBox::Cancel, MessageAnswer::Cancel},
      {MessageButtons::OkCancel, QMessageBox::NoButton, MessageAnswer::Cancel},
      {MessageButtons::YesNo, QMessageBox::Yes, MessageAnswer::Yes},
      {MessageButtons::YesNo, QMessageBox::No, MessageAnswer::No},
      {MessageButtons::YesNoCancel, QMessageBox::No, MessageAnswer::No},
      {MessageButtons::YesNoCancel, QMessageBox::NoButton, MessageAnswer::Cancel},
  };
  for (const Case& c : cases) {
    // Combines buttons and click into one number so a failing case is named by one trace value.
    SCOPED_TRACE(static_cast<int>(c.buttons) * 100 + static_cast<int>(c.click));
    // c is captured by reference; the timer fires inside this iteration's messageBox call, while c
    // is still live.
    whenOpen<QMessageBox>([&](QMessageBox& box) {
      // Escape answers Ok on an Ok-only box and Cancel on OkCancel and YesNoCancel, as the table
      // expects.
      if (c.click == QMessageBox::NoButton)
        QTest::keyClick(&box, Qt::Key_Escape);
      else
        box.button(c.click)->click();
    });
    EXPECT_EQ(kit.messageBox(u"Sure?", u"Kavrin", MessageIcon::Question, c.buttons), c.answer);
  }
}

TEST_F(QtWindowKitTest, MessageBoxShowsTextCaptionAndIconAsGiven) {
  struct Case {
    MessageIcon icon;
    QMessageBox::Icon shown;
  };
  for (const Case& c : {Case{MessageIcon::Information, QMessageBox::Information},
                        Case{MessageIcon::Warning, QMessageBox::Warning}, Case{MessageIcon::Error, QMessageBox::Critical},
                        Case{MessageIcon::Question, QMessageBox::Question}}) {
    // Copied out in the callback, because the box is gone once messageBox returns.
    QString text, caption;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* yes = nullptr;
    whenOpen<QMessageBox>([&](QMessageBox& box) {
      text = box.text();
      format = box.textFormat();
      caption = box.windowTitle();
      icon = box.icon();
      defaultButton = box.defaultButton();
      yes = box.button(QMessageBox::Yes);
      QTest::keyClick(&box, Qt::Key_Return);  // the first button is the default
    });
    // Markup-like texts of the program are shown as they stand.
    EXPECT_EQ(kit.messageBox(u"<Index><Name>\n<b>x</b>", u"Format Help", c.icon, MessageButtons::YesNo),
              MessageAnswer::Yes);
    // The text comes back as given, and the plain-text format keeps the tags from being read as
    // rich text.
    EXPECT_EQ(text, "<Index><Name>\n<b>x</b>");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(caption, "Format Help");
    EXPECT_EQ(icon, c.shown);
    // Yes is the default button, which is why Return answered Yes.
    EXPECT_EQ(defaultButton, yes);
  }
}

TEST_F(QtWindowKitTest, BalloonPointsAtTheFieldAndOnlyOneIsOpen) {
  const BalloonHandle first = kit.showBalloon(kFormatEdit, BalloonIcon::Error, u"Format Error", u"Use /i");
  // A handle of 0 stands for no balloon; closeBalloon(0) below closes nothing.
  ASSERT_NE(first, 0);
  // A QPointer turns null when its widget is deleted, which lets the test see the first balloon
  // go.
  QPointer<BalloonWidget> shown = kit.balloon();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isVisible());
  // The stem sits at the field's top-left corner in global coordinates, moved by (10, 15).
  EXPECT_EQ(shown->stemPoint(), controls[kFormatEdit]->mapToGlobal(QPoint(0, 0)) + QPoint(10, 15));
  EXPECT_EQ(shown->title(), "Format Error");

  // A second balloon, at another field, replaces the first.
  const BalloonHandle second = kit.showBalloon(kStatusLabel, BalloonIcon::Warning, u"", u"Second");
  EXPECT_NE(second, first);
  // The replaced balloon is deleted later, so posted deferred deletes must be delivered before the
  // QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(shown);
  ASSERT_TRUE(kit.balloon());
  // Same offset at the second field: mapping (10, 15) equals its top-left plus (10, 15).
  EXPECT_EQ(kit.balloon()->stemPoint(), controls[kStatusLabel]->mapToGlobal(QPoint(10, 15)));

  // The first one's handle no longer closes anything; the second's does.
  kit.closeBalloon(first);
  kit.closeBalloon(0);
  EXPECT_TRUE(kit.balloon());
  kit.closeBalloon(second);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kit.balloon());
}

TEST_F(QtWindowKitTest, BalloonWithoutAFieldPointsIntoTheWindowAndAClickClosesIt) {
  // Both the window's own number and an unknown number put the stem at the window's (10, 15).
  for (int number : {kMainWindow, kMissing}) {
    const BalloonHandle handle = kit.showBalloon(number, BalloonIcon::Information, u"Note", u"Text");
    ASSERT_TRUE(kit.balloon());
    EXPECT_EQ(kit.balloon()->stemPoint(), window.mapToGlobal(QPoint(10, 15)));
    // A click inside the balloon closes it; the deletion is again deferred, hence
    // sendPostedEvents.
    QTest::mouseClick(kit.balloon(), Qt::LeftButton, {}, QPoint(30, 30));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kit.balloon());
    kit.closeBalloon(handle);  // already gone: nothing happens
  }
}

TEST_F(QtWindowKitTest, MovingTheWindowIsReported) {
  int reports = 0;
  // The callback counts each report of the window being moved or activated.
  kit.setWindowMovedOrActivated([&] { ++reports; });
  const BalloonHandle balloon = kit.showBalloon(kFormatEdit, BalloonIcon::Error, u"t", u"x");
  EXPECT_EQ(reports, 0);  // showing a balloon takes no activation from the window
  window.move(window.pos() + QPoint(30, 10));
  // The move arrives as events, so they are processed before counting; EXPECT_GE allows one move
  // to be reported more than once.
  QCoreApplication::processEvents();
  EXPECT_GE(reports, 1);
  // Whether the balloon goes is the dialog's choice, not the kit's.
  EXPECT_TRUE(kit.balloon());
  kit.closeBalloon(balloon);
}

TEST_F(QtWindowKitTest, PopupMenuAnswersTheChosenCommandOrNone) {
  // An item with id 0 and no text becomes a separator, listed as "-" below; the entry at index 3
  // comes after it and answers 3028.
  const std::vector<MenuItem> items = {{3026, u"Save Project"}, {3027, u"Load Project"}, {0, {}}, {3028, u"Set As Defaults"}};
  QStringList texts;
  QPoint opened;
  whenOpen<QMenu>([&](QMenu& menu) {
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? "-" : action->text());
    opened = menu.pos();
    // Making index 3 active and pressing Return chooses it as a user would.
    menu.setActiveAction(menu.actions().at(3));
    QTest::keyClick(&menu, Qt::Key_Return);
  });
  EXPECT_EQ(kit.popupMenu(items, MenuPlace::BelowControl, kGoButton), 3028);
  EXPECT_EQ(texts, QStringList({"Save Project", "Load Project", "-", "Set As Defaults"}));
  // BelowControl opens the menu at the control's bottom-left corner in global coordinates.
  EXPECT_EQ(opened, controls[kGoButton]->mapToGlobal(QPoint(0, controls[kGoButton]->height())));

  whenOpen<QMenu>([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
  // Escape closes with no choice, answered as 0; AtCursor needs no control, so kMissing is
  // harmless here.
  EXPECT_EQ(kit.popupMenu(items, MenuPlace::AtCursor, kMissing), 0);
}

TEST_F(QtWindowKitTest, TreeMenuOpensBelowTheSelectedNode) {
  treeModel.appendRow(new QStandardItem("/"));
  treeModel.appendRow(new QStandardItem("media"));
  auto& tree = control<QTreeView>(kFolderTree);
  // Row 1, "media", is the node the menu must open under.
  tree.setCurrentIndex(treeModel.index(1, 0));
  const QRect node = tree.visualRect(tree.currentIndex());
  QPoint opened;
  whenOpen<QMenu>([&](QMenu& menu) {
    opened = menu.pos();
    // Closing without a choice answers 0.
    menu.close();
  });
  // Control number 0 is passed; the menu's place comes from the tree's current node.
  EXPECT_EQ(kit.popupMenu({{3000, u"Set as Home Directory"}}, MenuPlace::BelowTreeSelection, 0), 0);
  // The node's rect is in viewport coordinates: 15 pixels in from its left edge and 3 above its
  // bottom, mapped to global through the viewport.
  EXPECT_EQ(opened, tree.viewport()->mapToGlobal(QPoint(node.left() + 15, node.top() + node.height() - 3)));
}

TEST(PopupPlacement, XIsPulledIntoTheNearestScreenOnlyWhenOffEveryScreen) {
  // Two screens side by side; the left one has a panel on its left edge.
  const std::vector<ScreenArea> screens = {{{0, 0, 1000, 800}, {40, 0, 960, 800}},
                                           {{1000, 0, 800, 600}, {1000, 0, 800, 570}}};
  struct Case {
    const char* name;
    QPoint point;
    QPoint corrected;
  };
  // Each screen is given as its full geometry, then its available area, the left one starting at
  // 40. Only x is tested against the screens: -200 is on none and goes to the nearest available
  // left edge, 40; 2500 goes to 1799, the last column of the second screen (1000 + 800 - 1);
  // (1500, 700) is below that screen but its x lies inside, so it stays.
  const Case cases[] = {
      {"on a screen, even on its panel", {10, 300}, {10, 300}},
      {"on the second screen", {1500, 590}, {1500, 590}},
      {"left of everything", {-200, 300}, {40, 300}},
      {"right of everything", {2500, 100}, {1799, 100}},
      {"below the shorter screen: x stays, it is inside", {1500, 700}, {1500, 700}},
      {"below and left of everything: y never changes", {-50, 900}, {40, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(correctedMenuPoint(c.point, screens), c.corrected);
  }
  // With no screens the point comes back unchanged.
  EXPECT_EQ(correctedMenuPoint({-5, -5}, {}), QPoint(-5, -5));
}

// What the user's Enter in the name box does.
void acceptTyped(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

class QtFileDialogTest : public QtWindowKitTest {
 protected:
  // A failed ASSERT in SetUp skips the test body.
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString in(const QString& name) const { return folder.filePath(name); }
  // Opening for writing creates an empty file; QFile closes it when it goes out of scope.
  static void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Built after the base fixture's window and kit, and destroyed after folder, restoring the
  // variables when the test ends.
  TemporaryHome home;
  QTemporaryDir folder;
  // Declared after folder, whose path it reads as the start folder.
  const FileDialogSpec save{true, u"Kavrin Settings", u"kvn", u"Kavrin files (*.kvn)", u"*.kvn",
                            folder.path().toStdU16String()};
};

TEST_F(QtFileDialogTest, SaveStartsInTheGivenFolderWithTheNameAndAddsTheExtension) {
  QString initialName;
  QString startedIn;
  bool desktopDialogAllowed = false;
  QStringList filters;
  whenOpen<QFileDialog>([&](QFileDialog& dialog) {
    // The initial name is the last path section of the first selected file.
    initialName = dialog.selectedFiles().value(0).section(u'/', -1);
    startedIn = dialog.directory().absolutePath();
    // The native dialog option is not forbidden, so the desktop's own dialog may be used.
    desktopDialogAllowed = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    filters = dialog.nameFilters();
    dialog.setDirectory(folder.path());
    // A name without extension: the kit answers it with ".kvn" appended.
    dialog.selectFile(in("project"));
    acceptTyped(dialog);
  });
  EXPECT_EQ(kit.chooseFile(save), in("project.kvn").toStdU16String());
  EXPECT_EQ(initialName, "Kavrin Settings.kvn");
  EXPECT_EQ(startedIn, QDir(folder.path()).absolutePath());
  EXPECT_TRUE(desktopDialogAllowed);
  EXPECT_EQ(filters, QStringList({"Kavrin files (*.kvn)"}));

  // Rejecting the dialog answers nullopt.
  whenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(kit.chooseFile(save), std::nullopt);
}

TEST_F(QtFileDialogTest, SaveAsksBeforeItReplacesAFile) {
  touch(in("old.kvn"));
  bool asked = false;
  whenOpen<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(in("old.kvn"));
    // Scheduled inside the file dialog's callback, so this timer fires in the loop of the
    // overwrite question that accepting opens.
    whenOpen<QMessageBox>([&](QMessageBox& question) {
      asked = true;
      question.button(QMessageBox::Yes)->click();
    });
    acceptTyped(dialog);
  });
  EXPECT_EQ(kit.chooseFile(save), in("old.kvn").toStdU16String());
  EXPECT_TRUE(asked);
}

TEST_F(QtFileDialogTest, OpenTakesOnlyAnExistingFileAndShowsHiddenOnes) {
  touch(in(".hidden.kvn"));
  FileDialogSpec open = save;
  // The open dialog uses the same spec with only the save flag cleared.
  open.save = false;
  bool refusedMissing = false;
  bool hiddenListed = false;
  whenOpen<QFileDialog>([&](QFileDialog& dialog) {
    // The Hidden filter flag means hidden files are listed.
    hiddenListed = dialog.filter().testFlag(QDir::Hidden);
    dialog.selectFile(in("missing.kvn"));
    // Dismisses the missing-file warning inside the loop that the next accept opens.
    whenOpen<QMessageBox>([](QMessageBox& warning) { warning.accept(); });
    acceptTyped(dialog);
    // Still visible after accepting a missing name means the name was refused.
    refusedMissing = dialog.isVisible();
    dialog.selectFile(in(".hidden.kvn"));
    acceptTyped(dialog);
  });
  EXPECT_EQ(kit.chooseFile(open), in(".hidden.kvn").toStdU16String());
  EXPECT_TRUE(refusedMissing);
  EXPECT_TRUE(hiddenListed);
}

TEST_F(QtFileDialogTest, FolderChooserHasTheTitleStartsInTheGivenFolderAndAnswersAFolder) {
  // A separate folder from folder, so startedIn shows the given start was used.
  QTemporaryDir start;
  QString title;
  QString startedIn;
  bool foldersOnly = false;
  whenOpen<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    startedIn = dialog.directory().absolutePath();
    foldersOnly = dialog.fileMode() == QFileDialog::Directory;
    dialog.setDirectory(folder.path());
    dialog.selectFile(folder.path());
    acceptTyped(dialog);
  });
  EXPECT_EQ(kit.chooseFolder(u"Please select target directory:", start.path().toStdU16String()),
            folder.path().toStdU16String());
  EXPECT_EQ(title, "Please select target directory:");
  EXPECT_EQ(startedIn, QDir(start.path()).absolutePath());
  EXPECT_TRUE(foldersOnly);

  whenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  // An empty start folder with a rejected dialog answers nullopt.
  EXPECT_EQ(kit.chooseFolder(u"Please select target directory:", u""), std::nullopt);
}

TEST_F(QtWindowKitTest, AlwaysOnTopKeepsTheWindowWhereItWas) {
  const QRect before = window.geometry();
  // Setting window flags hides a Qt window, so visibility and geometry are checked after each
  // change.
  kit.setAlwaysOnTop(true);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  kit.setAlwaysOnTop(false);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), before);
}

}  // namespace
}  // namespace kavrin
