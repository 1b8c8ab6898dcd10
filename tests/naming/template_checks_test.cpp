/*
 * Tests the checks behind a naming dialog's start value, format and suffix fields, and the index
 * range a pass may use. The fixture builds TemplateChecks over its own settings and errorDetail,
 * plus a write-back callback. That callback counts its calls and copies settings.Format unless
 * writes are set to fail. With raise true, a refused check throws CExcp carrying an error code and
 * the id of the control at fault; with raise false it returns false instead. readDecimalStart and
 * checkIndexRange are tested on their own.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "naming/control_numbers.h"
#include "naming/error_codes.h"
#include "naming/letter_index.h"
#include "naming/template_checks.h"

namespace kavrin {
namespace {

// The main dialog's side of the checks: the settings, errorDetail, and a
// write-back that keeps the Format it was given (or, while writes fail,
// nothing, as the dialog's data exchange may).
class TemplateChecksTest : public ::testing::Test {
 protected:
  void writeBack() {
    ++writeBacks;
    if (!failWrites) writtenFormat = settings.Format;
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

  NamingSettings settings;
  Text errorDetail;
  int writeBacks = 0;
  bool failWrites = false;
  Text writtenFormat;
  // Declared after the members it takes, since members are built in declaration order.
  TemplateChecks checks{settings, errorDetail, [this] { writeBack(); }};
};

// ---- full check of "Start From:" ------------------------------------------

struct StartCase {
  const char16_t* text;
  bool numbers;
  std::int32_t code;     // 0: accepted
  const char16_t* detail;
};

// Letters may be lowercase. A leading A is refused, and the detail names the later letters raised;
// an inner A is refused naming the A. Reserved words are refused in any case and in either mode.
// Other texts letterValue refuses get kErrStartLetterValue. Numbers are read like atoi and must
// fit in 32 signed bits. A non-empty text never changes settings.StartFrom.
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
      // The quiet call refuses the same text but throws nothing and leaves errorDetail empty.
      EXPECT_FALSE(checks.validateStartFrom(c.text, true, false));
      EXPECT_TRUE(errorDetail.empty()) << "without raise nothing is reported";
    }
    EXPECT_EQ(settings.StartFrom, u"KEEP");
  }
}

// Only an empty text is written to settings.StartFrom, as the mode's first value.
TEST_F(TemplateChecksTest, EmptyStartFromTakesTheModesDefault) {
  for (const auto& [numbers, expected] : {std::pair{true, u"1"}, std::pair{false, u"A"}}) {
    settings.Numeric = numbers ? 1 : 0;
    settings.StartFrom = u"";
    EXPECT_TRUE(checks.validateStartFrom(u"", true, true));
    EXPECT_EQ(settings.StartFrom, expected);
  }
}

// ---- full check of "Format:" ----------------------------------------------

struct FormatCase {
  const char16_t* format;
  std::int32_t code;  // 0: accepted
  const char16_t* after;
  bool writtenBack;
  const char16_t* detail;
};

// Repairs land in settings.Format in both modes. Leading blanks and a trailing // are dropped, and
// /i plus a blank goes in front when no index is present, with no blank for an empty format. A
// format that passes the expression and character checks is written back once, even if refused
// later or left unchanged.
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
        EXPECT_EQ(writtenFormat, c.after);
      }
    }
  }
}

// The repairs still reach settings, and each check still calls write-back once, though the
// callback keeps nothing.
TEST_F(TemplateChecksTest, AFailingWriteBackDoesNotStopTheCheck) {
  failWrites = true;
  settings.Format = u"Photo";
  EXPECT_EQ(refusedWith(kErrFormatNoIndex, [&] { checks.validateFormat(settings.Format, true, true); }),
            kFormatEdit);
  EXPECT_EQ(settings.Format, u"/i Photo");
  EXPECT_EQ(writeBacks, 1);

  settings.Format = u"  /i";
  EXPECT_TRUE(checks.validateFormat(settings.Format, true, true));
  EXPECT_EQ(settings.Format, u"/i");
  EXPECT_EQ(writeBacks, 2);
  EXPECT_TRUE(writtenFormat.empty());
}

// ---- suffix ----------------------------------------------------------------

TEST_F(TemplateChecksTest, SuffixRefusesItsNineCharactersWithoutRaising) {
  // validateSuffix never throws. It returns false and names the first unacceptable character,
  // which is c here, ahead of the trailing *.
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
  // Leading whitespace is skipped, one sign may follow, and digits are read up to the first
  // non-digit. No digits gives 0, and leading zeros are harmless. Anything outside 32 signed bits
  // gives nullopt.
  struct Case { const char16_t* text; std::optional<std::int32_t> value; };
  const Case cases[] = {
      {u"12abc", 12}, {u"abc", 0}, {u"", 0}, {u"  +7", 7}, {u" \t\n-3x", -3}, {u"- 5", 0}, {u"+-5", 0},
      {u"0000000000000000000042", 42}, {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1},
      {u"2147483648", std::nullopt}, {u"-2147483649", std::nullopt}, {u"4294967297", std::nullopt},
      {u"123456789012345678901234567890", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readDecimalStart(c.text), c.value) << toUtf8(c.text);
}

// A named copy, since letterText takes its argument by reference.
Text lettersOf(std::uint32_t value) { return letterText(value); }

TEST(CheckIndexRange, RefusesAPassWhoseIndexWouldOverflow) {
  struct Case { const char* name; bool numbers; Text start; std::size_t rows; std::int32_t code; };
  // The last index must fit. 2147483640 plus 8 rows ends at 2147483647, and so does -10 plus
  // 2147483658 rows. For letters each reserved value passed costs one more: from A, 4294967291
  // rows plus four skips reach the largest value. With no rows even a bad start passes.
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
