// The Fix Old Name dialog's logic over a scripted kit: what it shows, what
// enables "Apply", and what "Apply", "Ok", "Reset" and Escape write into the
// main window's rules.

#include "ui/fix_name_dlg.h"

#include <gtest/gtest.h>

#include <set>

#include "fakes/scripted_window_kit.h"

namespace kavrin {
namespace {

using testing::ScriptedWindowKit;

// A kit whose chosen fields cannot be read, as a field that data exchange
// refuses.
class RefusingKit : public ScriptedWindowKit {
 public:
  // Fails only the numbers a test has put into unreadable, and reads every other field through the
  // scripted kit, as a refused data exchange would.
  std::optional<Text> controlText(int number) override {
    if (unreadable.count(number) != 0) return std::nullopt;
    return ScriptedWindowKit::controlText(number);
  }
  // Starts empty, so every field is readable until a test fills this just before the command it
  // wants to see fail.
  std::set<int> unreadable;
};

// The baseline every test starts from. replaceLength 4 matches the length of u"IMG_", and 260
// equals the value the dialog clamps a cut-from-start of 999 to.
FixNameRules someRules() {
  FixNameRules r;
  r.replaceWhat = u"IMG_";
  r.replaceWith = u"Photo ";
  r.replaceLength = 4;
  r.removeNumbers = true;
  r.caseFix = 2;
  r.cutFromStart = 3;
  r.cutFromEnd = 260;
  return r;
}

// Compares the seven rule fields one by one. A field added to FixNameRules is not compared unless
// it is added here.
bool sameRules(const FixNameRules& a, const FixNameRules& b) {
  return a.replaceWhat == b.replaceWhat && a.replaceWith == b.replaceWith && a.replaceLength == b.replaceLength &&
         a.removeNumbers == b.removeNumbers && a.caseFix == b.caseFix && a.cutFromStart == b.cutFromStart &&
         a.cutFromEnd == b.cutFromEnd;
}

class FixNameDlgTest : public ::testing::Test {
 protected:
  // Counts hide calls, so a test can tell Ok and Escape, which hide the dialog, from Apply, which
  // leaves it open.
  FixNameDlgTest() { dlg.hide = [this] { ++hides; }; }

  // Runs set-up, which shows the rules in the controls and sets created. Commands sent without it
  // count as arriving during set-up.
  void open() { dlg.initDialog(); }
  // Sets the text before sending the field's command, because the dialog reads the kit when the
  // command arrives.
  void type(int field, const char16_t* text) {
    kit.control(field).text = text;
    dlg.onCommand(field);
  }
  // The up-down's arrows: its position and its buddy change together, and
  // the buddy reports the change.
  void spin(int upDown, int buddy, const char16_t* position) {
    // The up-down's own text is set first, so it already agrees with the buddy when the buddy's
    // command arrives.
    kit.control(upDown).text = position;
    type(buddy, position);
  }
  bool applyEnabled() { return kit.isEnabled(kFixApplyButton); }
  // Returns the index, 0 to 3, of the single ticked case radio.
  int tickedCase() {
    int ticked = -1, count = 0;
    const int radios[] = {kFixCaseNoneRadio, kFixCaseStandardRadio, kFixCaseFirstLetterRadio, kFixCaseEachWordRadio};
    for (int value = 0; value < 4; ++value)
      if (kit.isChecked(radios[value])) ticked = value, ++count;
    // No tick gives -1 and two ticks give -3, so neither can be mistaken for a case value.
    return count == 1 ? ticked : -count - 1;  // anything but exactly one tick shows as negative
  }

  // kit, rules and created are declared before dlg, which is built with references to them, so
  // they exist first. hides is only assigned in the constructor body, after every member is built.
  RefusingKit kit;
  FixNameRules rules = someRules();
  bool created = false;
  CFixnameDlg dlg{kit, rules, created};
  int hides = 0;
};

// After set-up each cut count appears in both the up-down and its buddy edit, and Apply starts
// disabled.
TEST_F(FixNameDlgTest, SetUpShowsTheRulesWithApplyOff) {
  open();
  EXPECT_TRUE(created);
  EXPECT_FALSE(applyEnabled());
  EXPECT_EQ(kit.control(kFixReplaceEdit).text, u"IMG_");
  EXPECT_EQ(kit.control(kFixWithEdit).text, u"Photo ");
  EXPECT_TRUE(kit.isChecked(kFixRemoveNumbersCheck));
  EXPECT_EQ(tickedCase(), 2);
  EXPECT_EQ(kit.control(kFixCutStartUpDown).text, u"3");
  EXPECT_EQ(kit.control(kFixCutStartField).text, u"3");
  EXPECT_EQ(kit.control(kFixCutEndUpDown).text, u"260");
  EXPECT_EQ(kit.control(kFixCutEndField).text, u"260");
}

TEST_F(FixNameDlgTest, EveryEditEnablesApplyAndApplyTurnsItOff) {
  open();
  // Each pair starts with Apply off, because the previous pair's Apply turned it off. That
  // includes Reset, the last command.
  for (int command : {kFixReplaceEdit, kFixWithEdit, kFixCutStartField, kFixCutEndField, kFixRemoveNumbersCheck,
                      kFixCaseNoneRadio, kFixCaseStandardRadio, kFixCaseFirstLetterRadio, kFixCaseEachWordRadio,
                      kFixResetButton}) {
    dlg.onCommand(command);
    EXPECT_TRUE(applyEnabled()) << command;
    dlg.onCommand(kFixApplyButton);
    EXPECT_FALSE(applyEnabled()) << command;
  }
}

TEST_F(FixNameDlgTest, TextChangesBeforeSetUpEndsDoNotEnableApply) {
  // Apply is turned off first, so the result does not depend on the kit's starting state.
  kit.setEnabled(kFixApplyButton, false);
  dlg.onCommand(kFixReplaceEdit);
  dlg.onCommand(kFixCutStartField);
  EXPECT_FALSE(applyEnabled());
}

TEST_F(FixNameDlgTest, OkWithoutChangesWritesTheSameRulesWithTheReplaceLength) {
  // Ok recomputes the length from u"IMG_", giving 4, so the written rules equal someRules() again.
  rules.replaceLength = 0;  // out of step with replaceWhat: Ok sets it from the text
  open();
  dlg.onCommand(kFixOkButton);
  EXPECT_TRUE(sameRules(rules, someRules()));
  EXPECT_EQ(hides, 1);
}

// Changes are held in the dialog until Apply. u"__" gives replaceLength 2, one click flips
// removeNumbers from true to false, and the each-word radio gives caseFix 3. Apply does not hide.
TEST_F(FixNameDlgTest, EveryControlReachesItsRuleOnApply) {
  open();
  type(kFixReplaceEdit, u"__");
  type(kFixWithEdit, u" ");
  dlg.onCommand(kFixRemoveNumbersCheck);
  dlg.onCommand(kFixCaseEachWordRadio);
  spin(kFixCutStartUpDown, kFixCutStartField, u"0");
  spin(kFixCutEndUpDown, kFixCutEndField, u"12");
  EXPECT_TRUE(sameRules(rules, someRules())) << "nothing is written before Apply";
  dlg.onCommand(kFixApplyButton);
  EXPECT_EQ(rules.replaceWhat, u"__");
  EXPECT_EQ(rules.replaceWith, u" ");
  EXPECT_EQ(rules.replaceLength, 2);
  EXPECT_FALSE(rules.removeNumbers);
  EXPECT_EQ(rules.caseFix, 3);
  EXPECT_EQ(rules.cutFromStart, 0);
  EXPECT_EQ(rules.cutFromEnd, 12);
  EXPECT_EQ(hides, 0);
}

TEST_F(FixNameDlgTest, EachCaseButtonTicksItselfAloneAndSetsItsValue) {
  open();
  const struct {
    int radio;
    int caseFix;
  } cases[] = {{kFixCaseNoneRadio, 0}, {kFixCaseStandardRadio, 1}, {kFixCaseFirstLetterRadio, 2},
               {kFixCaseEachWordRadio, 3}};
  // The radios map in order to the values 0 to 3. After each click exactly one radio is ticked,
  // and Apply writes its value.
  for (const auto& c : cases) {
    dlg.onCommand(c.radio);
    EXPECT_EQ(tickedCase(), c.caseFix);
    dlg.onCommand(kFixApplyButton);
    EXPECT_EQ(rules.caseFix, c.caseFix);
  }
}

TEST_F(FixNameDlgTest, RemoveNumbersFlipsWithEveryClick) {
  open();
  // Each click flips the box, true to false and back to true, with an Apply after each click to
  // write the state.
  dlg.onCommand(kFixRemoveNumbersCheck);
  dlg.onCommand(kFixApplyButton);
  EXPECT_FALSE(rules.removeNumbers);
  dlg.onCommand(kFixRemoveNumbersCheck);
  dlg.onCommand(kFixApplyButton);
  EXPECT_TRUE(rules.removeNumbers);
}

TEST_F(FixNameDlgTest, EscapeAppliesNothingAndTheDialogKeepsWhatWasTyped) {
  open();
  type(kFixReplaceEdit, u"DSC");
  // Escape hides once and writes nothing.
  dlg.onCommand(kFixCloseCommand);
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(sameRules(rules, someRules()));
  // Shown again (no new set-up): the typed text is still there, and Ok takes it.
  EXPECT_EQ(kit.control(kFixReplaceEdit).text, u"DSC");
  // No set-up runs in between, so the typed u"DSC" is still in the field, and Ok writes it with
  // length 3.
  dlg.onCommand(kFixOkButton);
  EXPECT_EQ(rules.replaceWhat, u"DSC");
  EXPECT_EQ(rules.replaceLength, 3);
}

TEST_F(FixNameDlgTest, ResetChangesOnlyTheDialogUntilApplied) {
  open();
  // Reset empties both texts, unticks the numbers box, ticks case 0 and zeroes both cuts, only in
  // the dialog. Closing afterwards writes none of it.
  dlg.onCommand(kFixResetButton);
  dlg.onCommand(kFixCloseCommand);
  EXPECT_TRUE(sameRules(rules, someRules()));
  EXPECT_EQ(kit.control(kFixReplaceEdit).text, u"");
  EXPECT_EQ(kit.control(kFixWithEdit).text, u"");
  EXPECT_FALSE(kit.isChecked(kFixRemoveNumbersCheck));
  EXPECT_EQ(tickedCase(), 0);
  EXPECT_EQ(kit.control(kFixCutStartUpDown).text, u"0");
  EXPECT_EQ(kit.control(kFixCutEndField).text, u"0");
  // Ok then writes the default rules, which are not active.
  dlg.onCommand(kFixOkButton);
  EXPECT_TRUE(sameRules(rules, FixNameRules()));
  EXPECT_FALSE(rules.isActive());
}

TEST_F(FixNameDlgTest, ClearingReplaceTurnsReplacingOffEvenWithAReplacementLeft) {
  open();
  // Empty replace text gives replaceLength 0, while the untouched With field still supplies
  // u"Photo ".
  type(kFixReplaceEdit, u"");
  dlg.onCommand(kFixApplyButton);
  EXPECT_EQ(rules.replaceLength, 0);
  EXPECT_EQ(rules.replaceWith, u"Photo ");
}

TEST_F(FixNameDlgTest, AnUnreadableReplaceFieldKeepsBothTextsButAppliesTheRest) {
  open();
  type(kFixReplaceEdit, u"new");
  type(kFixWithEdit, u"other");
  dlg.onCommand(kFixCaseNoneRadio);
  // Made unreadable only after the typing, so the Apply alone meets the failure.
  kit.unreadable = {kFixReplaceEdit};
  dlg.onCommand(kFixApplyButton);
  // A failed read of the replace field beeps once and focuses that field. It keeps replaceWhat,
  // replaceWith and the length from before, even though u"other" was readable, yet still writes
  // caseFix 0.
  EXPECT_EQ(kit.beeps, 1);
  EXPECT_EQ(kit.focused, kFixReplaceEdit);
  EXPECT_EQ(rules.replaceWhat, u"IMG_");
  EXPECT_EQ(rules.replaceWith, u"Photo ");
  EXPECT_EQ(rules.replaceLength, 4);
  EXPECT_EQ(rules.caseFix, 0);
}

TEST_F(FixNameDlgTest, CutCountsComeFromTheUpDownsElseTheirBuddiesAndStayInRange) {
  open();
  // 999 is clamped to 260. For the end cut, the up-down's 7 wins over the buddy's 8.
  spin(kFixCutStartUpDown, kFixCutStartField, u"999");
  kit.control(kFixCutEndUpDown).text = u"7";
  kit.control(kFixCutEndField).text = u"8";
  dlg.onCommand(kFixApplyButton);
  EXPECT_EQ(rules.cutFromStart, 260);
  EXPECT_EQ(rules.cutFromEnd, 7);

  // With the up-down unreadable, the buddy's 8 is used.
  kit.unreadable = {kFixCutEndUpDown};  // as on a kit whose up-downs show their position only in the buddy
  dlg.onCommand(kFixApplyButton);
  EXPECT_EQ(rules.cutFromEnd, 8);

  // With both unreadable, the previous Apply's 8 stays.
  kit.unreadable = {kFixCutEndUpDown, kFixCutEndField};
  dlg.onCommand(kFixApplyButton);
  EXPECT_EQ(rules.cutFromEnd, 8);
}

TEST_F(FixNameDlgTest, RulesResetElsewhereComeBackFromAnOpenDialog) {
  open();
  // The rules are replaced behind the open dialog. Ok writes back what the fields still show,
  // which are the someRules() values from set-up.
  rules = FixNameRules();  // "Reset Defaults" in the main window
  dlg.onCommand(kFixOkButton);
  EXPECT_TRUE(sameRules(rules, someRules()));
}

}  // namespace
}  // namespace kavrin
