// The keystroke checks of the three template edits, as the dialog runs them:
// the refused keystroke is undone in the edit and reported in a balloon.

#include <gtest/gtest.h>

#include <functional>

#include "fakes/scripted_window_kit.h"
#include "naming/control_numbers.h"
#include "naming/template_checks.h"
#include "ui/template_typing.h"

namespace kavrin {
namespace {

using testing::FakeControl;
using testing::ScriptedWindowKit;

// Expected balloon texts: kS3, without the slash, for the format edit; kS1 for the suffix.
constexpr TextView kS1 = u"You can not use any of the following characters:   \\ / : * ? \" < > |";
constexpr TextView kS3 = u"You can not use any of the following characters:   \\ : * ? \" < > |";

class TemplateTypingTest : public ::testing::Test {
 protected:
  ScriptedWindowKit kit;
  NamingSettings settings;
  Text errorDetail;
  BalloonHandle openBalloon = 0;
  // Declared after settings and errorDetail, which it is built from, with a callback that does
  // nothing.
  TemplateChecks checks{settings, errorDetail, [] {}};
};

struct Field {
  int control;
  // A pointer to member picks the settings string each case writes before and reads after.
  Text NamingSettings::*setting;
  TemplateField field;
};
const Field kStart{kStartFromEdit, &NamingSettings::StartFrom, TemplateField::StartFrom};
const Field kFormat{kFormatEdit, &NamingSettings::Format, TemplateField::Format};
const Field kSuffix{kSuffixEdit, &NamingSettings::Suffix, TemplateField::Suffix};

struct TypingCase {
  const char* name;
  const Field& field;
  bool numbers;
  const char16_t* before;   // the field's setting before the keystroke
  const char16_t* typed;    // the edit's text after the keystroke
  const char16_t* edit;     // the edit's text after the check
  const char16_t* after;    // the field's setting after the check
  const char16_t* title;    // nullptr: accepted
  TextView text;
};

constexpr TextView kOnlyNumbers = u"You can only type numbers here.";
constexpr TextView kOnlyLetters = u"You can only type letters here.";

TEST_F(TemplateTypingTest, TypingRefusesTheKeystrokeAndRestoresTheEdit) {
  // For Start From the refused character is shown in upper case, x as ' X '. Only the last
  // character is dropped, so "1x2" keeps "1x". A refusal that leaves nothing gives the default,
  // "1" for numbers or "A" for letters. Small letters are kept in the edit while the setting stays
  // "B", and a cleared edit is accepted.
  const TypingCase cases[] = {
      {"format/asterisk", kFormat, true, u"Photo", u"Photo*", u"Photo", u"Photo", u"Unacceptable Character ' * '", kS3},
      {"format/slash allowed", kFormat, true, u"Photo", u"Photo/", u"Photo/", u"Photo/", nullptr, {}},
      {"format/colon inside", kFormat, true, u"ab", u"a:b", u"ab", u"ab", u"Unacceptable Character ' : '", kS3},
      {"suffix/slash", kSuffix, true, u"jpg", u"jpg/", u"jpg", u"jpg", u"Unacceptable Character ' / '", kS1},
      {"suffix/quote", kSuffix, true, u"", u"\"", u"", u"", u"Unacceptable Character ' \" '", kS1},
      {"suffix/plain", kSuffix, true, u"jp", u"jpg", u"jpg", u"jpg", nullptr, {}},
      // "Start From:" stores nothing when accepted: the pass reads the edit.
      {"start/x after 12", kStart, true, u"12", u"12x", u"12", u"12", u"Unacceptable Character ' X '", kOnlyNumbers},
      {"start/5 after BA", kStart, false, u"BA", u"BA5", u"BA", u"BA", u"Unacceptable Character ' 5 '", kOnlyLetters},
      {"start/drops the last character", kStart, true, u"1", u"1x2", u"1x", u"1x", u"Unacceptable Character ' X '",
       kOnlyNumbers},
      {"start/numbers default", kStart, true, u"9", u"-", u"1", u"1", u"Unacceptable Character ' - '", kOnlyNumbers},
      {"start/letters default", kStart, false, u"B", u"7", u"A", u"A", u"Unacceptable Character ' 7 '", kOnlyLetters},
      {"start/only ASCII letters", kStart, false, u"B", u"B\u00e9", u"B", u"B", u"Unacceptable Character ' \u00e9 '",
       kOnlyLetters},
      {"start/small letters", kStart, false, u"B", u"ba", u"ba", u"B", nullptr, {}},
      {"start/cleared", kStart, true, u"7", u"", u"", u"7", nullptr, {}},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Controls and balloons are fresh per case, but settings and checks are shared, so each case
    // sets Numeric and its own field first.
    ScriptedWindowKit caseKit;  // fresh controls and balloons for each case
    openBalloon = 0;
    // Numeric 1 asks for numbers, 0 for letters.
    settings.Numeric = c.numbers ? 1 : 0;
    settings.*c.field.setting = c.before;
    FakeControl& edit = caseKit.control(c.field.control);
    edit.text = c.typed;

    templateEditChanged(caseKit, checks, c.field.field, openBalloon);

    EXPECT_EQ(edit.text, c.edit);
    EXPECT_EQ(settings.*c.field.setting, c.after);
    // Typing reports go to balloons only; errorDetail stays empty.
    EXPECT_TRUE(errorDetail.empty());
    if (c.title == nullptr) {
      EXPECT_TRUE(caseKit.balloons.empty());
      EXPECT_EQ(openBalloon, 0);
      continue;
    }
    ASSERT_EQ(caseKit.balloons.size(), 1u);
    const auto& balloon = caseKit.balloons[0];
    EXPECT_EQ(balloon.control, c.field.control);
    EXPECT_EQ(balloon.icon, BalloonIcon::Warning);
    EXPECT_EQ(balloon.title, c.title);
    EXPECT_EQ(balloon.text, c.text);
    EXPECT_EQ(openBalloon, balloon.handle);
    // After a refusal the caret sits at the end of the restored text with nothing selected.
    const int end = static_cast<int>(edit.text.size());
    EXPECT_EQ(edit.caretStart, end);
    EXPECT_EQ(edit.caretEnd, end);
  }
}

TEST_F(TemplateTypingTest, EveryKeystrokeClosesTheOpenBalloonFirst) {
  kit.control(kFormatEdit).text = u"a*";
  templateEditChanged(kit, checks, TemplateField::Format, openBalloon);
  const BalloonHandle first = openBalloon;
  ASSERT_NE(first, 0);

  kit.control(kSuffixEdit).text = u"png";  // a good keystroke in another field
  templateEditChanged(kit, checks, TemplateField::Suffix, openBalloon);
  // The open balloon is closed before the new keystroke is checked, so a good keystroke leaves no
  // balloon on either side.
  EXPECT_EQ(openBalloon, 0);
  EXPECT_EQ(kit.openBalloon, 0);
  EXPECT_EQ(settings.Suffix, u"png");
}

// A real edit raises its change notification when the restore writes it, so
// the check runs again inside the report of the first refusal.
TEST_F(TemplateTypingTest, ARestoreThatIsRefusedAgainKeepsBothReportsWhole) {
  struct NotifyingKit : ScriptedWindowKit {
    std::function<void()> changed;
    // Every write re-enters templateEditChanged through changed, as a real edit's change
    // notification would.
    bool setControlText(int control, TextView text) override {
      const bool written = ScriptedWindowKit::setControlText(control, text);
      changed();
      return written;
    }
  } notifying;
  notifying.changed = [&] { templateEditChanged(notifying, checks, TemplateField::StartFrom, openBalloon); };
  // The first check drops the last character, leaving "1x"; writing it runs the check again, which
  // refuses the x and leaves "1". Each refusal opens a balloon, and openBalloon ends at the last
  // one shown.
  notifying.control(kStartFromEdit).text = u"1x2";  // x typed in the middle

  templateEditChanged(notifying, checks, TemplateField::StartFrom, openBalloon);

  EXPECT_EQ(notifying.control(kStartFromEdit).text, u"1");
  ASSERT_EQ(notifying.balloons.size(), 2u);
  for (const auto& balloon : notifying.balloons) EXPECT_EQ(balloon.title, u"Unacceptable Character ' X '");
  EXPECT_EQ(openBalloon, notifying.balloons.back().handle);
  EXPECT_TRUE(errorDetail.empty());
}

TEST_F(TemplateTypingTest, TypingSeesOnlyTheFirst259Characters) {
  Text typed(259, u'x');
  // The asterisk is at index 259, the first character the check does not read.
  typed += u"*";  // beyond what the check reads
  kit.control(kFormatEdit).text = typed;
  templateEditChanged(kit, checks, TemplateField::Format, openBalloon);
  EXPECT_TRUE(kit.balloons.empty());
  // Only the first 259 characters are stored, so the asterisk is dropped.
  EXPECT_EQ(settings.Format, Text(259, u'x'));
}

TEST_F(TemplateTypingTest, AnUnreadableEditChangesNothing) {
  struct UnreadableKit : ScriptedWindowKit {
    // Every control reads as unreadable.
    std::optional<Text> controlText(int) override { return std::nullopt; }
  } unreadable;
  settings.Format = u"/i";
  templateEditChanged(unreadable, checks, TemplateField::Format, openBalloon);
  EXPECT_EQ(settings.Format, u"/i");
  EXPECT_TRUE(unreadable.balloons.empty());
}

TEST_F(TemplateTypingTest, ClearedStartFromPassesTypingAndTheNextPassSetsTheDefault) {
  settings.Numeric = 0;
  kit.control(kStartFromEdit).text = u"";
  templateEditChanged(kit, checks, TemplateField::StartFrom, openBalloon);
  EXPECT_TRUE(kit.balloons.empty());
  // The later pass, given the edit's empty text in letter mode, stores the default "A".
  EXPECT_TRUE(checks.validateStartFrom(*kit.controlText(kStartFromEdit), true, true));
  EXPECT_EQ(settings.StartFrom, u"A");
}

}  // namespace
}  // namespace kavrin
