// The dialogs built from their templates, through the real widgets: where the
// controls sit and how they follow the window, which user actions become
// commands, the tab order, and the control tips.

#include "ui/qt/dialog_builder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "ui/control_numbers.h"
#include "ui/qt/control_tips_qt.h"
#include "ui/qt/up_down_control.h"

namespace kavrin {
namespace {

class BuiltDialog : public ::testing::Test {
 protected:
  explicit BuiltDialog(const DialogTemplate& t = mainDialogTemplate()) : dialog(t) {}

  std::vector<int> commands() {
    std::vector<int> numbers;
    for (const QList<QVariant>& call : spy) numbers.push_back(call.at(0).toInt());
    spy.clear();
    return numbers;
  }
  template <class W>
  W* widget(int number) {
    W* w = qobject_cast<W*>(dialog.control(number));
    EXPECT_NE(w, nullptr) << number;
    return w;
  }
  QRect place(int number) const {
    return dialog.units().rect(*dialog.dialogTemplate().find(number));
  }

  TemplateDialog dialog;
  QSignalSpy spy{&dialog, &TemplateDialog::command};
};

using MainDialog = BuiltDialog;

TEST_F(MainDialog, EveryControlSitsAtItsConvertedPlaceOnceShown) {
  dialog.show();
  // The first size, where the screen has room for it.
  const QSize room = dialog.screen()->availableGeometry().size() - dialog.frameAllowance();
  EXPECT_EQ(dialog.size(), dialog.units().size(539, 362).boundedTo(room));
  for (const ControlTemplate& c : mainDialogTemplate().controls) {
    ASSERT_NE(dialog.control(c.number), nullptr) << c.number;
    EXPECT_EQ(dialog.control(c.number)->geometry(), place(c.number)) << c.number;
  }
  // The step box and its arrows touch, as they do in the template.
  EXPECT_EQ(place(kStepEdit).right() + 1, place(kStepUpDown).left());
}

TEST(DialogUnits, FollowTheFontsLetterWidthAndHeight) {
  QFont font = QApplication::font();
  font.setPixelSize(20);
  const DialogUnits units = DialogUnits::of(font);
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_NEAR(units.x(4 * 52), letters, 1);
  EXPECT_EQ(units.y(800), metrics.height() * 100);
}

// Whatever the font, every label, link, check box and radio button of the
// three dialogs is wide enough for its text.
TEST(DialogUnits, EveryTextFitsItsControl) {
  for (const DialogTemplate* t : {&mainDialogTemplate(), &fixNameTemplate(), &aboutTemplate()}) {
    TemplateDialog dialog(*t);
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
      if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      } else if (auto* box = qobject_cast<QAbstractButton*>(child);
                 box && (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))) {
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
      }
    }
  }
}

TEST_F(MainDialog, GrowingMovesAndWidensExactlyTheAnchoredControls) {
  dialog.show();
  const int dx = 100, dy = 60;
  dialog.resize(dialog.firstSize() + QSize(dx, dy));
  for (const ControlTemplate& c : mainDialogTemplate().controls) {
    const QRect first = place(c.number);
    const QRect now = dialog.control(c.number)->geometry();
    const int moveX = (c.anchors & kMovesRight) ? dx : 0;
    const int moveY = (c.anchors & kMovesDown) ? dy : 0;
    EXPECT_EQ(now.topLeft(), first.topLeft() + QPoint(moveX, moveY)) << c.number;
    EXPECT_EQ(now.width(), first.width() + ((c.anchors & kGrowsWidth) ? dx : 0)) << c.number;
    EXPECT_EQ(now.height(), first.height() + ((c.anchors & kGrowsHeight) ? dy : 0)) << c.number;
  }
  // The settings panel keeps its distance to the index list's right edge.
  EXPECT_EQ(dialog.control(kTopCheck)->x() - dialog.control(kIndexListControl)->geometry().right(),
            place(kTopCheck).x() - place(kIndexListControl).right());

  dialog.resize(dialog.firstSize());
  for (const ControlTemplate& c : mainDialogTemplate().controls)
    EXPECT_EQ(dialog.control(c.number)->geometry(), place(c.number)) << c.number;
}

// Lower than its first size the dialog scrolls: every control keeps its
// first size and place, all moved by the scroll; the width still grows the
// anchored controls, less the scroll bar's room.
TEST_F(MainDialog, BelowItsFirstSizeTheControlsKeepTheirPlacesAndScroll) {
  dialog.show();
  dialog.resize(10, 10);
  EXPECT_EQ(dialog.size(), dialog.minimumSize());
  EXPECT_LT(dialog.minimumHeight(), dialog.firstSize().height());

  const int wider = 100;
  dialog.resize(dialog.firstSize().width() + wider, dialog.minimumHeight());
  QScrollBar* down = nullptr;
  for (auto* bar : dialog.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_EQ(bar->isVisible(), bar->orientation() == Qt::Vertical);
    if (bar->orientation() == Qt::Vertical) down = bar;
  }
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->maximum(), dialog.firstSize().height() - dialog.height());
  const int dx = wider - down->width();
  for (int scrolled : {0, down->maximum()}) {
    down->setValue(scrolled);
    for (const ControlTemplate& c : mainDialogTemplate().controls) {
      if (c.number == kNoNumber) continue;
      EXPECT_EQ(dialog.control(c.number)->geometry(), anchoredRect(place(c.number), c.anchors, dx, 0).translated(0, -scrolled))
          << c.number;
    }
  }
  // Scrolled to the end, the last control shows whole beside the bar.
  EXPECT_LE(dialog.control(kCancelButton)->geometry().bottom(), dialog.height() - 1);
  EXPECT_LT(dialog.control(kCancelButton)->geometry().right(), down->x());
}

TEST_F(MainDialog, SizeGripHiddenOnlyWhileMaximised) {
  dialog.show();
  auto* grip = dialog.findChild<QSizeGrip*>();
  ASSERT_NE(grip, nullptr);
  EXPECT_TRUE(grip->isVisible());
  dialog.showMaximized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(grip->isVisible());
  dialog.showNormal();
  QCoreApplication::processEvents();
  EXPECT_TRUE(grip->isVisible());
}

TEST_F(MainDialog, EnterInThePathBoxRunsGo) {
  dialog.show();
  QTest::keyClicks(widget<QLineEdit>(kCurrentPathEdit), "/tmp");
  QTest::keyClick(widget<QLineEdit>(kCurrentPathEdit), Qt::Key_Return);
  EXPECT_EQ(commands(), std::vector<int>{kGoButton});
}

// Buttons, check boxes and radio buttons send their number when clicked.
// Check boxes tick themselves; radio buttons wait for the logic to tick them.
TEST_F(MainDialog, ClicksSendTheControlsNumber) {
  dialog.show();
  const struct {
    int number;
    bool checkedAfterClick;
  } cases[] = {
      {kPreviewButton, false}, {kGoButton, false},      {kQuickLocationsButton, false},
      {kHiddenCheck, true},    {kAutomaticCheck, true}, {kFilesRadio, false},
      {kNumbersRadio, false},  {kAboutButton, false},
  };
  for (const auto& c : cases) {
    auto* button = widget<QAbstractButton>(c.number);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(commands(), std::vector<int>{c.number}) << c.number;
    EXPECT_EQ(button->isChecked(), c.checkedAfterClick) << c.number;
  }
  // Ticked by the logic, two radio buttons of different groups both stay ticked.
  widget<QAbstractButton>(kFilesRadio)->setChecked(true);
  widget<QAbstractButton>(kNumbersRadio)->setChecked(true);
  EXPECT_TRUE(widget<QAbstractButton>(kFilesRadio)->isChecked());
  EXPECT_TRUE(commands().empty());
}

// The three template fields send their number on every change, whoever makes
// it; the other edits send nothing.
TEST_F(MainDialog, OnlyTheTemplateFieldsSendTextChanges) {
  const struct {
    int number;
    bool sends;
  } cases[] = {{kFormatEdit, true},       {kSuffixEdit, true},       {kStartFromEdit, true},
               {kCurrentPathEdit, false}, {kDestinationEdit, false}, {kStepEdit, false}};
  for (const auto& c : cases) {
    widget<QLineEdit>(c.number)->setText("x");
    EXPECT_EQ(commands(), c.sends ? std::vector<int>{c.number} : std::vector<int>{}) << c.number;
  }
  dialog.show();
  QTest::keyClick(widget<QLineEdit>(kFormatEdit), Qt::Key_A);
  EXPECT_EQ(commands(), std::vector<int>{kFormatEdit});
}

TEST_F(MainDialog, EscapeAndTheCloseBoxAskTheLogicToClose) {
  dialog.show();
  QTest::keyClick(widget<QLineEdit>(kFormatEdit), Qt::Key_Escape);
  EXPECT_EQ(commands(), std::vector<int>{kCloseCommand});
  EXPECT_TRUE(dialog.isVisible());
  dialog.windowHandle()->close();
  EXPECT_EQ(commands(), std::vector<int>{kCloseCommand});
  EXPECT_TRUE(dialog.isVisible());
}

// Each radio group is one stop, at its ticked button.
TEST_F(MainDialog, TabGoesThroughTheTabStopsInTemplateOrder) {
  std::map<QWidget*, int> numbers;
  for (const ControlTemplate& c : mainDialogTemplate().controls)
    numbers[dialog.control(c.number)] = c.number;
  const auto chain = [&] {
    std::vector<int> stops;
    QWidget* w = dialog.control(kCurrentPathEdit);
    do {
      if ((w->focusPolicy() & Qt::TabFocus) && numbers.count(w)) stops.push_back(numbers[w]);
      w = w->nextInFocusChain();
    } while (w != dialog.control(kCurrentPathEdit));
    return stops;
  };
  const auto expected = [](int typeStop, int templateStop) {
    return std::vector<int>{1042, 1020, 1021, 1022, 1031, 1015, 1062, 1034, 1035, 1050,
                            1027, 1028, 1013, 1014, 1010, 1011, 1016, 1018, 1049, 1032,
                            1036, 1037, 1025, 1023, typeStop, templateStop, 1033, 1066, 1043, 1041,
                            1019, 1039, 1024, 1030, 1017, 1044, 1054, 1026, 1029, 1009, 1071};
  };
  EXPECT_EQ(chain(), expected(kFilesRadio, kNumbersRadio));
  widget<QAbstractButton>(kFoldersRadio)->setChecked(true);
  widget<QAbstractButton>(kLettersRadio)->setChecked(true);
  EXPECT_EQ(chain(), expected(kFoldersRadio, kLettersRadio));
  EXPECT_FALSE(widget<QAbstractButton>(kFilesRadio)->isChecked());
  EXPECT_FALSE(widget<QAbstractButton>(kNumbersRadio)->isChecked());
  EXPECT_EQ(dialog.focusWidget(), dialog.control(kCurrentPathEdit));
}

// The focus shows as a ring in the highlight colour round the button, also on
// a small picture button and on a push-like one that stays pressed.
TEST_F(MainDialog, AFocusedButtonShowsARing) {
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  widget<QAbstractButton>(kTopCheck)->setChecked(true);
  for (int number : {kAddAllButton, kTopCheck, kAboutButton}) {
    auto* button = widget<QAbstractButton>(number);
    const auto highlighted = [button] {
      const QImage image = button->grab().toImage();
      const QColor ring = button->palette().color(QPalette::Highlight);
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          const int off = std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green()) +
                          std::abs(c.blue() - ring.blue());
          count += off < 40 ? 1 : 0;
        }
      return count;
    };
    widget<QLineEdit>(kCurrentPathEdit)->setFocus();
    const int without = highlighted();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus()) << number;
    EXPECT_GE(highlighted() - without, button->width() + button->height()) << number;
  }
}

TEST_F(MainDialog, IconsReplaceTheTextOfIconButtonsOnly) {
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  dialog.setIcons({{kUndoButton, QIcon(picture)},
                   {kHomeButton, QIcon(picture)},
                   {kPreviewButton, QIcon(picture)}});
  EXPECT_TRUE(widget<QAbstractButton>(kHomeButton)->text().isEmpty());
  EXPECT_EQ(widget<QAbstractButton>(kHomeButton)->accessibleName(), "Home");
  EXPECT_EQ(widget<QAbstractButton>(kUndoButton)->iconSize(), QSize(32, 32));
  EXPECT_TRUE(widget<QAbstractButton>(kPreviewButton)->icon().isNull());
  EXPECT_EQ(widget<QAbstractButton>(kPreviewButton)->text(), "Preview");
}

TEST_F(MainDialog, TipsShowOnTheirControlsEvenWhileInactive) {
  QTemporaryDir home;
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  installControlTips(dialog, mainWindowTips());
  qputenv("HOME", savedHome);

  EXPECT_TRUE(dialog.testAttribute(Qt::WA_AlwaysShowToolTips));
  EXPECT_EQ(dialog.control(kFolderTree)->toolTip(), "Source Tree");
  EXPECT_EQ(dialog.control(kSourceListControl)->toolTip(), "Source List");
  EXPECT_EQ(dialog.control(kAutomaticCheck)->toolTip(), "Generate digits to fit the index");
  EXPECT_EQ(dialog.control(kStepUpDown)->toolTip(),
            "Set size of step\nThat will effect Up, Down button");
  EXPECT_TRUE(dialog.control(kCurrentPathEdit)
                  ->toolTip()
                  .remove('\n')
                  .endsWith("%HOME% == " + home.path()));
  EXPECT_TRUE(dialog.control(kFormatHelpButton)->toolTip().isEmpty());

  // The long tip is broken into lines that fit 400 pixels, and only broken.
  const QString tip = dialog.control(kChangeDestinationCheck)->toolTip();
  const QStringList lines = tip.split('\n');
  EXPECT_GT(lines.size(), 1);
  const QFontMetrics metrics(QToolTip::font());
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), kTipWidth) << line.toStdString();
  EXPECT_EQ(QString(tip).remove('\n'),
            "Copy the source files or folders to a new destination, then apply "
            "the operations on the copied data");
}

class FixNameDialog : public BuiltDialog {
 protected:
  FixNameDialog() : BuiltDialog(fixNameTemplate()) {}
};

TEST_F(FixNameDialog, EnterPressesOk) {
  dialog.show();
  QTest::keyClick(widget<QLineEdit>(1068), Qt::Key_Return);
  EXPECT_EQ(commands(), std::vector<int>{1});
}

// The arrows and the arrow keys step the number in the read-only buddy within
// the range; each step sends the up-down's number and the buddy's change.
TEST_F(FixNameDialog, UpDownStepsItsBuddyWithinTheRange) {
  auto* upDown = widget<UpDownControl>(1057);
  auto* buddy = widget<QLineEdit>(1045);
  ASSERT_EQ(upDown->buddy(), buddy);
  EXPECT_TRUE(buddy->isReadOnly());
  upDown->setRange(0, 260);
  upDown->setPosition(0);
  EXPECT_EQ(buddy->text(), "0");
  commands();

  dialog.show();
  QTest::keyClick(buddy, Qt::Key_Down);
  EXPECT_EQ(buddy->text(), "0");
  EXPECT_TRUE(commands().empty());
  QTest::keyClick(buddy, Qt::Key_Up);
  EXPECT_EQ(buddy->text(), "1");
  EXPECT_EQ(commands(), (std::vector<int>{1045, 1057}));

  upDown->setPosition(500);
  EXPECT_EQ(upDown->position(), 260);
  commands();
  QTest::keyClick(upDown, Qt::Key_Up);
  EXPECT_EQ(buddy->text(), "260");
  EXPECT_TRUE(commands().empty());

  // A number written into the buddy is where the next step starts from.
  buddy->setText("7");
  QTest::keyClick(upDown, Qt::Key_Down);
  EXPECT_EQ(buddy->text(), "6");
}

TEST(AboutBox, EnterWithoutDefaultButtonSendsOk) {
  TemplateDialog about(aboutTemplate());
  QSignalSpy spy(&about, &TemplateDialog::command);
  about.show();
  EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
  QTest::keyClick(&about, Qt::Key_Return);
  QTest::keyClick(&about, Qt::Key_Escape);
  ASSERT_EQ(spy.size(), 2);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
  EXPECT_EQ(spy.at(1).at(0).toInt(), 2);
}

}  // namespace
}  // namespace kavrin
