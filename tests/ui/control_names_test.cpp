// What a screen reader would say for the three dialogs: every control a user
// reaches has a name that tells it apart from the others of its dialog and
// means something without seeing its picture, and a description.

#include "ui/control_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/window_kit.h"
#include "ui/control_numbers.h"

namespace kavrin {
namespace {

// Holds a dialog's template by reference beside the tips that accessibleTexts reads with it; the
// About dialog is given an empty list of tips.
struct NamedDialog {
  const DialogTemplate& dialog;
  std::vector<ControlTip> tips;
};

// The main dialog's tips are built for the path "/home/me", the same path the second test passes,
// so both tests check the same texts.
std::vector<NamedDialog> allDialogs() {
  return {{mainDialogTemplate(), mainDialogTips(u"/home/me")}, {fixNameTemplate(), fixNameTips()}, {aboutTemplate(), {}}};
}

// Counts ASCII letters only, so ">>" scores 0 and "H" scores 1, both below the two the test asks
// for; letters outside ASCII add nothing.
int letters(TextView text) {
  int count = 0;
  for (char16_t c : text) count += isAsciiLetter(c) ? 1 : 0;
  return count;
}

TEST(AccessibleTexts, EveryControlHasAUniqueSpeakableNameAndADescription) {
  for (const NamedDialog& d : allDialogs()) {
    SCOPED_TRACE(d.dialog.number);
    const std::vector<AccessibleText> texts = accessibleTexts(d.dialog, d.tips);
    // byControl catches a control given two texts and later tells which template controls got one;
    // names catches two controls of one dialog sharing a name.
    std::map<int, const AccessibleText*> byControl;
    std::set<Text> names;
    for (const AccessibleText& t : texts) {
      SCOPED_TRACE(toUtf8(t.name) + " of " + std::to_string(t.control));
      EXPECT_TRUE(byControl.emplace(t.control, &t).second) << "named twice";
      EXPECT_TRUE(names.insert(t.name).second) << "name used twice";
      // ">>", "H" and the like are no names; "&About" would be read with its marker.
      EXPECT_GE(letters(t.name), 2);
      EXPECT_EQ(t.name.find(u'&'), Text::npos);
      // A name equal to its own plainName form has no outer spaces, no marker and no tags left to
      // strip.
      EXPECT_EQ(t.name, plainName(t.name)) << "spaces or tags around the name";
      EXPECT_EQ(t.description.find(u'\n'), Text::npos);
    }
    // The window's own number is checked apart, since the loop over d.dialog.controls covers only
    // its controls.
    ASSERT_TRUE(byControl.count(kMainWindow)) << "the dialog itself";
    EXPECT_FALSE(byControl[kMainWindow]->name.empty());
    for (const ControlTemplate& c : d.dialog.controls) {
      SCOPED_TRACE(c.number);
      // A control must have a text exactly when it has a number and a kind isNamedKind accepts, so
      // a text for any other control fails this ASSERT too.
      const bool named = c.number != kNoNumber && isNamedKind(c.kind);
      ASSERT_EQ(byControl.count(c.number) == 1, named);
      if (!named) continue;
      const AccessibleText& t = *byControl[c.number];
      // Group boxes are the one named kind excused from a description.
      if (c.kind != ControlKind::GroupBox) {
        EXPECT_FALSE(t.description.empty());
      }
      const bool upDown = c.kind == ControlKind::UpDown;
      // Up and down arrow names are required, and must differ, only on up-down controls; any other
      // kind must leave both empty.
      EXPECT_EQ(!t.upArrow.empty() && !t.downArrow.empty() && t.upArrow != t.downArrow, upDown);
    }
  }
}

// The names that stand for something else than the text the template shows.
TEST(AccessibleTexts, NamesComeFromTheLabelOrTheMeaningNotFromTheShortText) {
  std::map<int, Text> main;
  for (const AccessibleText& t : accessibleTexts(mainDialogTemplate(), mainDialogTips(u"/home/me")))
    main[t.control] = t.name;
  const std::pair<int, const char16_t*> expected[] = {
      {kMainWindow, u"Kavrin"},
      {kStartFromEdit, u"Start from"},
      {kFormatEdit, u"Format"},
      {kSuffixEdit, u"Suffix"},
      {kStepEdit, u"Step"},
      {kDestinationEdit, u"Destination path"},
      {kCurrentPathEdit, u"Path"},
      {kAboutButton, u"About"},
      {kAddSelectedButton, u"Add selected"},
      {kRemoveCheckedButton, u"Remove checked"},
      {kGoButton, u"Go"},
      {kQuickLocationsButton, u"Quick locations"},
      {kRemoveDuplicatesButton, u"Remove duplicates"},
      {kFixNameButton, u"Fix old names"},
      {kAutomaticCheck, u"Automatic digits"},
  };
  // main[control] inserts an empty name for a control with no text, so a missing entry fails as a
  // mismatch instead of a crash.
  for (const auto& [control, name] : expected) EXPECT_EQ(toUtf8(main[control]), toUtf8(name)) << control;

  std::map<int, AccessibleText> fix;
  // The numbers 1063, 1067 and 1068 are used as they stand; fix[...] default-constructs an empty
  // entry when a number is absent.
  for (const AccessibleText& t : accessibleTexts(fixNameTemplate(), fixNameTips())) fix[t.control] = t;
  EXPECT_EQ(toUtf8(fix[1068].name), "Replace");
  EXPECT_EQ(toUtf8(fix[1063].name), "Standard English letters case");  // leading space and period gone
  // A tip's two lines are read as one sentence.
  EXPECT_EQ(toUtf8(fix[1067].description),
            "Set characters to replace selected part with, in case sensitive mode. If this field is empty, the "
            "selected part will be removed");

  std::map<int, Text> about;
  for (const AccessibleText& t : accessibleTexts(aboutTemplate(), {})) about[t.control] = t.name;
  EXPECT_EQ(toUtf8(about[kMainWindow]), "About Kavrin");
  EXPECT_EQ(toUtf8(about[1003]), "Check for Update");
}

TEST(AccessibleTexts, PlainNameDropsTheMarkerTagsAndOuterSpaces) {
  // "&&" collapses to one "&" while a lone trailing "&" is kept, and an empty text stays empty.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"&About", u"About"},
      {u"Save && Quit", u"Save & Quit"},
      {u" Change Destination", u"Change Destination"},
      {u"<a>Check for Update</a>", u"Check for Update"},
      {u"Trailing&", u"Trailing&"},
      {u"", u""},
  };
  // Both sides are compared as UTF-8 so a failure prints readable text.
  for (const auto& [text, name] : cases) EXPECT_EQ(toUtf8(plainName(text)), toUtf8(name)) << toUtf8(text);
}

}  // namespace
}  // namespace kavrin
