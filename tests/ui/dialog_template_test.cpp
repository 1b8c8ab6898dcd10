// What can be wrong in the dialogs' data: a number used twice or missing, a
// control outside its dialog or of the wrong kind, an anchor where the window
// should leave the control alone, a tip for a control that does not exist.

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "ui/control_numbers.h"
#include "ui/control_tips.h"
#include "ui/dialog_template.h"

namespace kavrin {
namespace {

using K = ControlKind;

// Tests that loop over this array cover exactly these three templates, so a template left out of
// it escapes the uniqueness, bounds and up-down checks.
const DialogTemplate* const kAllDialogs[] = {&mainDialogTemplate(), &fixNameTemplate(),
                                             &aboutTemplate()};

// Two rules per control. First, numbers are unique within their dialog. Second, the rectangle has
// a positive size, a non-negative origin, and right and bottom edges no further than the dialog's
// w and h. For example, a control at x 520 with w 20 in the 539-wide main dialog ends at 540 and
// fails.
TEST(DialogTemplates, NumbersAreUniqueAndControlsLieInsideTheirDialog) {
  for (const DialogTemplate* dialog : kAllDialogs) {
    // The nested traces make each failure report both the dialog's number and the control's
    // number.
    SCOPED_TRACE(dialog->number);
    std::set<int> seen;
    for (const ControlTemplate& c : dialog->controls) {
      SCOPED_TRACE(c.number);
      // Controls carrying kNoNumber are exempt, so any number of them may share that value.
      if (c.number != kNoNumber) {
        // insert() returns false in .second when the number is already in the set, so the second
        // and later uses are flagged, not the first.
        EXPECT_TRUE(seen.insert(c.number).second) << "number used twice";
      }
      EXPECT_GT(c.w, 0);
      EXPECT_GT(c.h, 0);
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      // The comparison allows equality, so a control may end exactly on the dialog's right or
      // bottom edge.
      EXPECT_LE(c.x + c.w, dialog->w);
      EXPECT_LE(c.y + c.h, dialog->h);
    }
  }
}

// Every number the logic addresses exists in the main window, and is the kind
// of control its name says.
TEST(DialogTemplates, MainWindowHasEveryNamedControlOfItsKind) {
  // Each constant the logic uses is paired with the control kind it must have in the main
  // template.
  const struct {
    int number;
    K kind;
  } named[] = {
      {kAboutButton, K::PushButton}, {kAddAllButton, K::PushButton},
      {kClearAllButton, K::PushButton}, {kAddCheckedButton, K::PushButton},
      {kRemoveCheckedButton, K::PushButton}, {kCollapseButton, K::PushButton},
      {kDestinationButton, K::PushButton}, {kDownButton, K::PushButton},
      {kExploreButton, K::PushButton}, {kFormatHelpButton, K::PushButton},
      {kGoButton, K::PushButton}, {kQuickLocationsButton, K::PushButton},
      {kHomeButton, K::PushButton}, {kLoadButton, K::PushButton},
      {kPreviewButton, K::PushButton}, {kRemoveDuplicatesButton, K::PushButton},
      {kRenameButton, K::PushButton}, {kAddSelectedButton, K::PushButton},
      {kRemoveSelectedButton, K::PushButton}, {kUndoButton, K::PushButton},
      {kUpButton, K::PushButton}, {kUpdateButton, K::PushButton},
      {kFixNameButton, K::PushButton}, {kCancelButton, K::PushButton},
      {kTopCheck, K::CheckBox}, {kAutomaticCheck, K::CheckBox},
      {kHiddenCheck, K::CheckBox}, {kSystemCheck, K::CheckBox},
      {kChangeDestinationCheck, K::CheckBox}, {kDuplicateCheck, K::CheckBox},
      {kFilesRadio, K::RadioButton}, {kFoldersRadio, K::RadioButton},
      {kNumbersRadio, K::RadioButton}, {kLettersRadio, K::RadioButton},
      {kSuffixEdit, K::Edit}, {kDestinationEdit, K::Edit},
      {kFormatEdit, K::Edit}, {kCurrentPathEdit, K::Edit},
      {kStartFromEdit, K::Edit}, {kStepEdit, K::Edit},
      {kStepUpDown, K::UpDown}, {kIndexListControl, K::ListView},
      {kSourceListControl, K::ListView}, {kFolderTree, K::TreeView},
      {kProgressBar, K::ProgressBar}, {kSuffixLabel, K::Label},
      {kDestinationLabel, K::Label}, {kStatusLabel, K::Label},
  };
  for (const auto& [number, kind] : named) {
    const ControlTemplate* c = mainDialogTemplate().find(number);
    // ASSERT stops at a missing number because the next line dereferences c. A wrong kind is only
    // an EXPECT, so every other mismatch is still reported.
    ASSERT_NE(c, nullptr) << number;
    EXPECT_EQ(c->kind, kind) << number;
  }
}

// Only the listed controls follow the window's growth, and the whole settings
// panel (right of x 416) moves right with it.
TEST(DialogTemplates, MainWindowAnchors) {
  // The only main-window controls whose anchors differ from the position rule below, with the
  // anchors each must have.
  const struct {
    int number;
    Anchors anchors;
  } anchored[] = {
      {kSourceListControl, kGrowsHeight},
      {kDestinationEdit, kGrowsWidth},
      {kDestinationButton, kMovesRight},
      {kExploreButton, kMovesRight},
      {kIndexListControl, kGrowsWidth | kGrowsHeight},
      {kStatusLabel, kMovesDown},
      {kProgressBar, kGrowsWidth | kMovesDown},
      {kCancelButton, kMovesRight | kMovesDown},
  };
  for (const ControlTemplate& c : mainDialogTemplate().controls) {
    // Default rule: a control starting at x 416 or more moves right, anything left of it stays
    // fixed. kStepUpDown at x 522 and kAboutButton at x 427 therefore expect kMovesRight.
    Anchors expected = c.x >= 416 ? kMovesRight : kFixed;
    for (const auto& a : anchored)
      if (a.number == c.number) expected = a.anchors;
    EXPECT_EQ(c.anchors, expected) << c.number;
  }
  // The other two dialogs must lack the kResizable style bit, and every control in them must be
  // kFixed.
  for (const DialogTemplate* dialog : {&fixNameTemplate(), &aboutTemplate()}) {
    EXPECT_FALSE(dialog->style & kResizable);
    for (const ControlTemplate& c : dialog->controls) EXPECT_EQ(c.anchors, kFixed) << c.number;
  }
}

// Pins the three dialogs' sizes and a few control rectangles. The fix-name and about controls are
// addressed here by raw number.
TEST(DialogTemplates, SizesAndPlacesSpotChecks) {
  EXPECT_EQ(mainDialogTemplate().w, 539);
  EXPECT_EQ(mainDialogTemplate().h, 362);
  EXPECT_EQ(fixNameTemplate().w, 176);
  EXPECT_EQ(fixNameTemplate().h, 223);
  EXPECT_EQ(aboutTemplate().w, 257);
  EXPECT_EQ(aboutTemplate().h, 87);
  const struct {
    const DialogTemplate& dialog;
    int number, x, y, w, h;
  } places[] = {
      {mainDialogTemplate(), kCurrentPathEdit, 55, 7, 85, 12},
      {mainDialogTemplate(), kIndexListControl, 219, 27, 170, 315},
      {mainDialogTemplate(), kStepUpDown, 522, 236, 10, 14},
      {mainDialogTemplate(), kAboutButton, 427, 325, 96, 14},
      {mainDialogTemplate(), kCancelButton, 340, 346, 50, 12},
      {fixNameTemplate(), 1057, 132, 80, 11, 14},
      {fixNameTemplate(), 1069, 138, 199, 32, 14},
      {aboutTemplate(), 1003, 159, 50, 57, 8},
  };
  for (const auto& p : places) {
    const ControlTemplate* c = p.dialog.find(p.number);
    ASSERT_NE(c, nullptr) << p.number;
    // Comparing the four values as one array prints the whole rectangle on failure. The extra
    // parentheses stop the commas inside std::array from splitting the macro's arguments.
    EXPECT_EQ((std::array{c->x, c->y, c->w, c->h}), (std::array{p.x, p.y, p.w, p.h})) << p.number;
  }
}

// An up-down works on the edit just before it in template order.
TEST(DialogTemplates, EveryUpDownFollowsItsEdit) {
  for (const DialogTemplate* dialog : kAllDialogs) {
    const auto& controls = dialog->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].kind != K::UpDown) continue;
      // Guards controls[i - 1]: with i at 0, i - 1 would wrap to the largest size_t and index far
      // past the vector.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(controls[i - 1].kind, K::Edit) << controls[i].number;
      // The edit before an up-down must also carry the kReadOnly style bit.
      EXPECT_TRUE(controls[i - 1].style & kReadOnly) << controls[i].number;
    }
  }
}

// Each tip must name a control that exists in its own dialog, name it only once, and have
// non-empty text. The main window's tips are built from a home path argument, here u"/home/me".
TEST(ControlTips, EveryTipBelongsToOneExistingControl) {
  const struct {
    const DialogTemplate& dialog;
    std::vector<ControlTip> tips;
  } sets[] = {{mainDialogTemplate(), mainDialogTips(u"/home/me")},
              {fixNameTemplate(), fixNameTips()}};
  for (const auto& [dialog, tips] : sets) {
    std::set<int> seen;
    for (const ControlTip& tip : tips) {
      EXPECT_NE(dialog.find(tip.control), nullptr) << tip.control;
      // A second tip for the same control fails here because the set already holds its number.
      EXPECT_TRUE(seen.insert(tip.control).second) << tip.control;
      EXPECT_FALSE(tip.text.empty()) << tip.control;
    }
  }
}

TEST(ControlTips, MainWindowTipsThatDependOnTheControl) {
  std::set<int> tipped;
  Text pathTip;
  for (const ControlTip& tip : mainDialogTips(u"/home/me")) {
    tipped.insert(tip.control);
    // Only the current-path tip depends on the argument, so it alone is captured and checked
    // against the exact text.
    if (tip.control == kCurrentPathEdit) pathTip = tip.text;
  }
  EXPECT_EQ(pathTip, u"Set path or use system variables as %HOME% == /home/me");
  // These controls must receive no tip at all. count() is 0 for a number never inserted.
  for (int untipped : {kQuickLocationsButton, kFormatHelpButton, kStartFromEdit, kAboutButton,
                       kCancelButton, kProgressBar, kStatusLabel})
    EXPECT_FALSE(tipped.count(untipped)) << untipped;
}

}  // namespace
}  // namespace kavrin
