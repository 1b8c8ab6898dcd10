#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "fakes/scripted_window_kit.h"
#include "naming/control_numbers.h"
#include "naming/error_codes.h"
#include "naming/letter_index.h"
#include "naming/template_checks.h"

namespace kavrin {
namespace {

using testing::FakeControl;
using testing::ScriptedWindowKit;

constexpr TextView kS1 = u"You can not use any of the following characters:   \\ / : * ? \" < > |";
constexpr TextView kS3 = u"You can not use any of the following characters:   \\ : * ? \" < > |";

// The main dialog's side of the checks: the settings, errorDetail, the open
// balloon, and a write-back that behaves like the dialog's data exchange
// (stops at the first control it cannot write, with a beep and the focus there).
class TemplateChecksTest : public ::testing::Test {
 protected:
  void writeBack() {
    ++writeBacks;
    const std::pair<int, Text> fields[] = {
        {kDestinationEdit, u"/dest"}, {kCurrentPathEdit, u"/home"}, {kFormatEdit, settings.Format},
        {kSuffixEdit, settings.Suffix}, {kStartFromEdit, settings.StartFrom}};
    for (const auto& [control, text] : fields) {
      if (!kit.setControlText(control, text)) {
        kit.beep();
        kit.setFocus(control);
        return;
      }
    }
  }

  // Runs a check that must refuse with code; answers the control it points at.
  template <class Check>
  int refusedWith(std::int32_t code, Check check) {
    try {
      check();
    } catch (const CExcp& excp) {
      EXPECT_EQ(excp.code, code);
      return excp.control;
    }
    ADD_FAILURE() << "accepted, expected code " << code;
    return -1;
  }

  ScriptedWindowKit kit;
  NamingSettings settings;
  Text errorDetail;
  int writeBacks = 0;
  BalloonHandle openBalloon = 0;
  TemplateChecks checks{settings, errorDetail, [this] { writeBack(); }};
};

// ---- typing checks ---------------------------------------------------------

struct Field {
  int control;
  Text NamingSettings::*setting;
  void (TemplateChecks::*changed)(WindowKit&, BalloonHandle&);
};
const Field kStart{kStartFromEdit, &NamingSettings::StartFrom, &TemplateChecks::startFromChanged};
const Field kFormat{kFormatEdit, &NamingSettings::Format, &TemplateChecks::formatChanged};
const Field kSuffix{kSuffixEdit, &NamingSettings::Suffix, &TemplateChecks::suffixChanged};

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

TEST_F(TemplateChecksTest, TypingRefusesTheKeystrokeAndRestoresTheEdit) {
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
    ScriptedWindowKit caseKit;  // fresh controls and balloons for each case
    openBalloon = 0;
    settings.Numeric = c.numbers ? 1 : 0;
    settings.*c.field.setting = c.before;
    FakeControl& edit = caseKit.control(c.field.control);
    edit.text = c.typed;

    (checks.*c.field.changed)(caseKit, openBalloon);

    EXPECT_EQ(edit.text, c.edit);
    EXPECT_EQ(settings.*c.field.setting, c.after);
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
    const int end = static_cast<int>(edit.text.size());
    EXPECT_EQ(edit.caretStart, end);
    EXPECT_EQ(edit.caretEnd, end);
  }
}

TEST_F(TemplateChecksTest, EveryKeystrokeClosesTheOpenBalloonFirst) {
  kit.control(kFormatEdit).text = u"a*";
  checks.formatChanged(kit, openBalloon);
  const BalloonHandle first = openBalloon;
  ASSERT_NE(first, 0);

  kit.control(kSuffixEdit).text = u"png";  // a good keystroke in another field
  checks.suffixChanged(kit, openBalloon);
  EXPECT_EQ(openBalloon, 0);
  EXPECT_EQ(kit.openBalloon, 0);
  EXPECT_EQ(settings.Suffix, u"png");
}

// A real edit raises its change notification when the restore writes it, so
// the check runs again inside the report of the first refusal.
TEST_F(TemplateChecksTest, ARestoreThatIsRefusedAgainKeepsBothReportsWhole) {
  struct NotifyingKit : ScriptedWindowKit {
    std::function<void()> changed;
    bool setControlText(int control, TextView text) override {
      const bool written = ScriptedWindowKit::setControlText(control, text);
      changed();
      return written;
    }
  } notifying;
  notifying.changed = [&] { checks.startFromChanged(notifying, openBalloon); };
  notifying.control(kStartFromEdit).text = u"1x2";  // x typed in the middle

  checks.startFromChanged(notifying, openBalloon);

  EXPECT_EQ(notifying.control(kStartFromEdit).text, u"1");
  ASSERT_EQ(notifying.balloons.size(), 2u);
  for (const auto& balloon : notifying.balloons) EXPECT_EQ(balloon.title, u"Unacceptable Character ' X '");
  EXPECT_EQ(openBalloon, notifying.balloons.back().handle);
  EXPECT_TRUE(errorDetail.empty());
}

TEST_F(TemplateChecksTest, TypingSeesOnlyTheFirst259Characters) {
  Text typed(259, u'x');
  typed += u"*";  // beyond what the check reads
  kit.control(kFormatEdit).text = typed;
  checks.formatChanged(kit, openBalloon);
  EXPECT_TRUE(kit.balloons.empty());
  EXPECT_EQ(settings.Format, Text(259, u'x'));
}

TEST_F(TemplateChecksTest, AnUnreadableEditChangesNothing) {
  struct UnreadableKit : ScriptedWindowKit {
    std::optional<Text> controlText(int) override { return std::nullopt; }
  } unreadable;
  settings.Format = u"/i";
  checks.formatChanged(unreadable, openBalloon);
  EXPECT_EQ(settings.Format, u"/i");
  EXPECT_TRUE(unreadable.balloons.empty());
}

// ---- full check of "Start From:" ------------------------------------------

struct StartCase {
  const char16_t* text;
  bool numbers;
  std::int32_t code;     // 0: accepted
  const char16_t* detail;
};

TEST_F(TemplateChecksTest, FullCheckOfStartFrom) {
  const StartCase cases[] = {
      {u"A", false, 0, u""},
      {u"BA", false, 0, u""},
      {u"ba", false, 0, u""},
      {u"QWWFQYU", false, 0, u""},
      {u"AB", false, kErrStartLeadingA, u"Unacceptable Characters ' B '"},
      {u"abc", false, kErrStartLeadingA, u"Unacceptable Characters ' BC '"},
      {u"BAB", false, kErrStartInnerA, u"Unacceptable Characters ' A '"},
      {u"con", false, kErrStartReserved, u""},
      {u"Aux", false, kErrStartReserved, u""},
      {u"UX", false, kErrStartReserved, u""},
      {u"CON", true, kErrStartReserved, u""},  // the words are refused in either mode
      {u"QWWFQYV", false, kErrStartLetterValue, u""},
      {u"BBBBBBBB", false, kErrStartLetterValue, u""},
      {u"B1", false, kErrStartLetterValue, u""},
      {u"12", true, 0, u""},
      {u"0", true, 0, u""},
      {u" 12 x", true, 0, u""},  // read as 12
      {u"2147483647", true, 0, u""},
      {u"-2147483648", true, 0, u""},
      {u"2147483648", true, kErrStartNumberRange, u""},
      {u"-2147483649", true, kErrStartNumberRange, u""},
      {u"99999999999999999999", true, kErrStartNumberRange, u""},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(toUtf8(c.text) + (c.numbers ? " numbers" : " letters"));
    settings.Numeric = c.numbers ? 1 : 0;
    settings.StartFrom = u"KEEP";
    errorDetail.clear();
    if (c.code == 0) {
      EXPECT_TRUE(checks.validateStartFrom(c.text, true, true));
    } else {
      EXPECT_EQ(refusedWith(c.code, [&] { checks.validateStartFrom(c.text, true, true); }), kStartFromEdit);
      EXPECT_EQ(errorDetail, c.detail);
      errorDetail.clear();
      EXPECT_FALSE(checks.validateStartFrom(c.text, true, false));
      EXPECT_TRUE(errorDetail.empty()) << "without raise nothing is reported";
    }
    EXPECT_EQ(settings.StartFrom, u"KEEP");
  }
}

TEST_F(TemplateChecksTest, EmptyStartFromTakesTheModesDefault) {
  for (const auto& [numbers, expected] : {std::pair{true, u"1"}, std::pair{false, u"A"}}) {
    settings.Numeric = numbers ? 1 : 0;
    settings.StartFrom = u"";
    EXPECT_TRUE(checks.validateStartFrom(u"", true, true));
    EXPECT_EQ(settings.StartFrom, expected);
  }
}

TEST_F(TemplateChecksTest, ClearedStartFromPassesTypingAndTheNextPassSetsTheDefault) {
  settings.Numeric = 0;
  kit.control(kStartFromEdit).text = u"";
  checks.startFromChanged(kit, openBalloon);
  EXPECT_TRUE(kit.balloons.empty());
  EXPECT_TRUE(checks.validateStartFrom(*kit.controlText(kStartFromEdit), true, true));
  EXPECT_EQ(settings.StartFrom, u"A");
}

// ---- full check of "Format:" ----------------------------------------------

struct FormatCase {
  const char16_t* format;
  std::int32_t code;  // 0: accepted
  const char16_t* after;
  bool writtenBack;
  const char16_t* detail;
};

TEST_F(TemplateChecksTest, FullCheckOfFormatRepairsAndRefuses) {
  const FormatCase cases[] = {
      {u"Photo//i", kErrFormatExpression, u"Photo//i", false, u""},
      {u"Photo /i//", 0, u"Photo /i", true, u""},
      {u"Photo", kErrFormatNoIndex, u"/i Photo", true, u""},
      {u"", kErrFormatEmpty, u"/i", true, u""},
      {u"  /i", 0, u"/i", true, u""},
      {u"/I_/n_/N", 0, u"/I_/n_/N", true, u""},
      {u"/n - x", kErrFormatNoIndex, u"/i /n - x", true, u""},
      {u"a/xb/i", kErrFormatExpression, u"a/xb/i", false, u""},
      {u"a*/x/i", kErrFormatCharacter, u"a*/x/i", false, u"Unacceptable Character ' * '"},
      {u"a/x*/i", kErrFormatExpression, u"a/x*/i", false, u""},  // the first fault wins
  };
  for (const FormatCase& c : cases) {
    for (const bool raise : {true, false}) {
      SCOPED_TRACE(toUtf8(c.format) + (raise ? " raise" : " quiet"));
      settings.Format = c.format;
      writeBacks = 0;
      errorDetail.clear();
      if (c.code == 0) {
        EXPECT_TRUE(checks.validateFormat(settings.Format, true, raise));
      } else if (raise) {
        EXPECT_EQ(refusedWith(c.code, [&] { checks.validateFormat(settings.Format, true, true); }), kFormatEdit);
        EXPECT_EQ(errorDetail, c.detail);
      } else {
        EXPECT_FALSE(checks.validateFormat(settings.Format, true, false));
      }
      EXPECT_EQ(settings.Format, c.after);
      EXPECT_EQ(writeBacks, c.writtenBack ? 1 : 0);
      if (c.writtenBack) {
        EXPECT_EQ(kit.control(kFormatEdit).text, c.after);
      }
    }
  }
}

TEST_F(TemplateChecksTest, AFailingWriteBackDoesNotStopTheCheck) {
  kit.control(kFormatEdit).failWrites = true;
  settings.Format = u"Photo";
  EXPECT_EQ(refusedWith(kErrFormatNoIndex, [&] { checks.validateFormat(settings.Format, true, true); }),
            kFormatEdit);
  EXPECT_EQ(settings.Format, u"/i Photo");
  EXPECT_EQ(kit.beeps, 1);
  EXPECT_EQ(kit.focused, kFormatEdit);

  settings.Format = u"  /i";
  EXPECT_TRUE(checks.validateFormat(settings.Format, true, true));
  EXPECT_EQ(settings.Format, u"/i");
  EXPECT_EQ(kit.beeps, 2);
}

// ---- suffix ----------------------------------------------------------------

TEST_F(TemplateChecksTest, SuffixRefusesItsNineCharactersWithoutRaising) {
  for (const char16_t c : TextView(u"\"*/:<>?\\|")) {
    errorDetail.clear();
    const Text suffix = u"tar" + Text(1, c) + u"gz*";
    EXPECT_FALSE(checks.validateSuffix(suffix)) << toUtf8(suffix);
    EXPECT_EQ(errorDetail, u"Unacceptable Character ' " + Text(1, c) + u" '");
  }
  errorDetail.clear();
  EXPECT_TRUE(checks.validateSuffix(u"tar.gz"));
  EXPECT_TRUE(errorDetail.empty());
}

// ---- start value and index range ------------------------------------------

TEST(ReadDecimalStart, ReadsLikeAtoiButNeverWraps) {
  struct Case { const char16_t* text; std::optional<std::int32_t> value; };
  const Case cases[] = {
      {u"12abc", 12}, {u"abc", 0}, {u"", 0}, {u"  +7", 7}, {u" \t\n-3x", -3}, {u"- 5", 0}, {u"+-5", 0},
      {u"0000000000000000000042", 42}, {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1},
      {u"2147483648", std::nullopt}, {u"-2147483649", std::nullopt}, {u"4294967297", std::nullopt},
      {u"123456789012345678901234567890", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readDecimalStart(c.text), c.value) << toUtf8(c.text);
}

Text lettersOf(std::uint32_t value) { return letterText(value); }

TEST(CheckIndexRange, RefusesAPassWhoseIndexWouldOverflow) {
  struct Case { const char* name; bool numbers; Text start; std::size_t rows; std::int32_t code; };
  const Case cases[] = {
      {"numbers/fits", true, u"1", 1000, 0},
      {"numbers/last is the largest", true, u"2147483640", 8, 0},
      {"numbers/one past", true, u"2147483640", 9, kErrNumberIndexRange},
      {"numbers/negative start", true, u"-10", 2147483658u, 0},
      {"numbers/start out of range", true, u"2147483648", 1, kErrStartNumberRange},
      {"letters/largest alone", false, u"QWWFQYU", 1, 0},
      {"letters/one past", false, lettersOf(4294967294u), 3, kErrLetterIndexRange},
      // From A every reserved value is met: four skips.
      {"letters/four skips fit", false, u"A", 4294967291u, 0},
      {"letters/four skips one past", false, u"A", 4294967292u, kErrLetterIndexRange},
      // From 1000 only the three reserved values above it count.
      {"letters/three skips fit", false, lettersOf(1000), 4294966293u, 0},
      {"letters/three skips one past", false, lettersOf(1000), 4294966294u, kErrLetterIndexRange},
      {"letters/not letters", false, u"B-", 1, kErrStartLetterValue},
      {"no rows", true, u"2147483648", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamingSettings settings;
    settings.Numeric = c.numbers ? 1 : 0;
    settings.StartFrom = c.start;
    try {
      checkIndexRange(settings, c.rows);
      EXPECT_EQ(c.code, 0);
    } catch (const CExcp& excp) {
      EXPECT_EQ(excp.code, c.code);
      EXPECT_EQ(excp.control, kStartFromEdit);
    }
  }
}

}  // namespace
}  // namespace kavrin
