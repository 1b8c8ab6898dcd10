/*
 * Checks the letter numbering: letterText writes a value as capital letters and may move a
 * reserved value on by one through its reference argument. letterValue reads text back or refuses
 * it, padLeft widens a text, and digitWidth counts the characters a row count needs. The cases
 * show A used only alone or as the last letter. 1 is A and 27 is BA, and three letters start at
 * 677, BBA, after 26 one-letter and 650 two-letter values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "naming/letter_index.h"

namespace kavrin {
namespace {

bool isReserved(std::uint32_t v) {
  return std::find(std::begin(kReservedLetterValues), std::end(kReservedLetterValues), v) !=
         std::end(kReservedLetterValues);
}

// letterText must leave a value that is not reserved as it is, and
// letterValue must take the text back to that value.
void expectRoundTrip(std::uint32_t v) {
  std::uint32_t moved = v;
  const Text text = letterText(moved);
  ASSERT_EQ(moved, v) << "value " << v;
  ASSERT_EQ(letterValue(text), v) << toUtf8(text);
}

TEST(LetterText, WritesTheSequence) {
  struct Case { std::uint32_t value; const char16_t* letters; };
  const Case cases[] = {
      {1, u"A"},     {26, u"Z"},     {27, u"BA"},     {52, u"BZ"},           {53, u"CA"},
      {651, u"ZA"},  {676, u"ZZ"},   {677, u"BBA"},   {678, u"BBB"},         {16926, u"ZZZ"},
      {16927, u"BBBA"},              {4294967295u, u"QWWFQYU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::uint32_t v = c.value;
    EXPECT_EQ(letterText(v), c.letters);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(letterValue(c.letters), c.value);
  }
}

TEST(LetterText, StepsOverReservedValuesOnce) {
  struct Case { std::uint32_t value; const char16_t* reserved; const char16_t* written; };
  const Case cases[] = {
      {544, u"UX", u"UY"}, {1678, u"CON", u"COO"}, {8982, u"NUL", u"NUM"}, {10206, u"PRN", u"PRO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.reserved));
    // The reserved words keep their arithmetic value; only writing skips them.
    EXPECT_EQ(letterValue(c.reserved), c.value);
    std::uint32_t v = c.value;
    EXPECT_EQ(letterText(v), c.written);
    // A reserved value is written as the next one, and the argument is raised by one to match; the
    // value just below is left alone.
    EXPECT_EQ(v, c.value + 1);
    std::uint32_t before = c.value - 1;
    letterText(before);
    EXPECT_EQ(before, c.value - 1);
  }
}

TEST(LetterText, RoundTripsThroughLetterValue) {
  // Values are covered in three ranges: every value to two million, then a prime stride to the
  // top, and then the last thousand. The stride runs in 64 bits so the sum cannot wrap. The final
  // loop stops only when v wraps past 4294967295 to 0.
  for (std::uint32_t v = 1; v <= 2'000'000; ++v)
    if (!isReserved(v)) expectRoundTrip(v);
  for (std::uint64_t v = 2'000'001; v <= kLargestLetterValue; v += 104'729)
    expectRoundTrip(static_cast<std::uint32_t>(v));
  for (std::uint32_t v = kLargestLetterValue - 999; v != 0; ++v) expectRoundTrip(v);
}

// Left padding with A keeps index order because A is the smallest letter and never leads a longer
// text. Reserved values are skipped because they are written as their successor.
TEST(LetterText, PaddedWithATextsSortInIndexOrder) {
  Text previous = padLeft(u"A", 3, u'A');
  for (std::uint32_t v = 2; v <= 16926; ++v) {
    if (isReserved(v)) continue;
    std::uint32_t moved = v;
    const Text padded = padLeft(letterText(moved), 3, u'A');
    ASSERT_LT(previous, padded) << v;
    previous = padded;
  }
}

TEST(LetterValue, RefusesTextsLetterTextNeverWrites) {
  // The refused texts are empty, lowercase, non-letters, an A before the last letter, values just
  // above the largest, and texts too long.
  const Text refused[] = {
      u"",         u"a",        u"bA",       u"B1",        u"B-",      u"\u00C4",  u" A",
      u"AB",       u"AA",       u"BAB",      u"QWWFQYV",   u"QWWFQZA", u"BBBBBBBB", u"ZZZZZZZZZZZZZZZZZZZZ",
  };
  for (const Text& text : refused) EXPECT_EQ(letterValue(text), std::nullopt) << toUtf8(text);
  EXPECT_EQ(letterValue(u"A"), 1u);
  EXPECT_EQ(letterValue(u"BA"), 27u);
}

TEST(PadLeft, PadsButNeverCuts) {
  EXPECT_EQ(padLeft(u"7", 3, u'0'), u"007");
  EXPECT_EQ(padLeft(u"BD", 3, u'A'), u"ABD");
  EXPECT_EQ(padLeft(u"1234", 2, u'0'), u"1234");
  EXPECT_EQ(padLeft(u"12", 2, u'0'), u"12");
  EXPECT_EQ(padLeft(u"", 2, u'A'), u"AA");
  EXPECT_EQ(padLeft(u"5", 0, u'0'), u"5");
  EXPECT_EQ(padLeft(u"5", -3, u'0'), u"5");
}

// Letter widths follow the ranges: up to 26 takes one letter, up to 676 two, and up to 16926
// three.
TEST(DigitWidth, CountsDigitsOrLettersOfTheRowCount) {
  struct Case { std::uint32_t rows; bool numbers; int width; };
  const Case cases[] = {
      {1, true, 1},     {9, true, 1},      {10, true, 2},     {99, true, 2},  {100, true, 3},
      {4294967295u, true, 10},
      {1, false, 1},    {26, false, 1},    {27, false, 2},    {30, false, 2}, {676, false, 2},
      {677, false, 3},  {16926, false, 3}, {16927, false, 4}, {4294967295u, false, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(digitWidth(c.rows, c.numbers), c.width) << c.rows << (c.numbers ? " numbers" : " letters");
}

}  // namespace
}  // namespace kavrin
