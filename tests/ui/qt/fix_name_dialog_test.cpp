// The Fix Old Name dialog on the real widgets: the logic reaches them through
// the Qt window kit, the up-downs keep their range, and the dialog is made
// once and only hidden.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "ui/qt/fix_name_dialog.h"
#include "ui/qt/up_down_control.h"

namespace kavrin {
namespace {

class FixNameDialogTest : public ::testing::Test {
 protected:
  // Hands the fixture's owner, rules and created flag to showFixNameDialog; the second test
  // expects a later call to return the same dialog pointer, still the only FixNameDialog child of
  // owner.
  FixNameDialog* open() { return showFixNameDialog(&owner, rules, created); }
  template <class W>
  W* widget(FixNameDialog* d, int number) {
    auto* w = qobject_cast<W*>(d->control(number));
    EXPECT_NE(w, nullptr) << number;
    return w;
  }
  // The up-down's arrow buttons, up first.
  void press(FixNameDialog* d, int upDown, bool up, int times) {
    // Index 0 of the found tool buttons is taken as the up arrow and index 1 as the down arrow;
    // each click is one step.
    const auto arrows = widget<UpDownControl>(d, upDown)->findChildren<QToolButton*>();
    for (int i = 0; i < times; ++i) arrows.at(up ? 0 : 1)->click();
  }

  QWidget owner;
  FixNameRules rules;
  bool created = false;
};

// From 259 three up presses end at 260, so the range stops there. Two down then four up presses
// leave the start cut at 4, which holds only if the down presses stopped at the bottom. OK then
// writes every control into rules: replaceLength 1 is the length of "_", and the first-letter
// radio gives caseFix 2.
TEST_F(FixNameDialogTest, ArrowsStopAtTheRangeAndOkWritesEveryControl) {
  rules.cutFromEnd = 259;
  FixNameDialog* d = open();
  ASSERT_TRUE(created);
  EXPECT_FALSE(widget<QPushButton>(d, kFixApplyButton)->isEnabled());
  EXPECT_EQ(widget<QLineEdit>(d, kFixCutEndField)->text(), "259");

  press(d, kFixCutEndUpDown, true, 3);
  press(d, kFixCutStartUpDown, false, 2);
  press(d, kFixCutStartUpDown, true, 4);
  EXPECT_EQ(widget<QLineEdit>(d, kFixCutEndField)->text(), "260");
  EXPECT_TRUE(widget<QPushButton>(d, kFixApplyButton)->isEnabled());

  widget<QLineEdit>(d, kFixReplaceEdit)->setText("_");
  widget<QRadioButton>(d, kFixCaseFirstLetterRadio)->click();
  EXPECT_TRUE(widget<QRadioButton>(d, kFixCaseFirstLetterRadio)->isChecked());
  EXPECT_FALSE(widget<QRadioButton>(d, kFixCaseNoneRadio)->isChecked());

  widget<QPushButton>(d, kFixOkButton)->click();
  EXPECT_EQ(rules.cutFromStart, 4);
  EXPECT_EQ(rules.cutFromEnd, 260);
  EXPECT_EQ(rules.replaceWhat, u"_");
  EXPECT_EQ(rules.replaceLength, 1);
  EXPECT_EQ(rules.caseFix, 2);
  EXPECT_FALSE(d->isVisible());
}

TEST_F(FixNameDialogTest, EscapeOnlyHidesAndReopeningShowsTheSameDialogAsLeft) {
  FixNameDialog* d = open();
  widget<QLineEdit>(d, kFixReplaceEdit)->setText("DSC");
  QTest::keyClick(d, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  // Escape hides without writing the typed text into rules.
  EXPECT_TRUE(rules.replaceWhat.empty());

  EXPECT_EQ(open(), d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(widget<QLineEdit>(d, kFixReplaceEdit)->text(), "DSC");
  // Reopening makes no second dialog under the owner.
  EXPECT_EQ(owner.findChildren<FixNameDialog*>().size(), 1);
}

}  // namespace
}  // namespace kavrin
