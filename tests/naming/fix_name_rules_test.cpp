/*
 * Checks applyFixNameRules, which edits a Text name in place, and FixNameRules::isActive. Four
 * builders each switch on one rule of a default FixNameRules. Case pairs those rules with an input
 * and its expected result, and expectFixes runs one case under its name. The cases pin down each
 * rule alone: replacement, digit removal, cuts from either end and the letter-case modes. A last
 * test chains every rule to fix their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "naming/fix_name_rules.h"

namespace kavrin {
namespace {

// replaceLength is read from what before the move, since a moved-from string may be empty. The
// rules take replaceLength as the switch, not the size of replaceWhat, as switchedOff below shows.
FixNameRules replacing(Text what, Text with) {
  FixNameRules rules;
  rules.replaceLength = static_cast<std::int32_t>(what.size());
  rules.replaceWhat = std::move(what);
  rules.replaceWith = std::move(with);
  return rules;
}

FixNameRules removingNumbers() {
  FixNameRules rules;
  rules.removeNumbers = true;
  return rules;
}

FixNameRules cutting(std::int32_t fromStart, std::int32_t fromEnd) {
  FixNameRules rules;
  rules.cutFromStart = fromStart;
  rules.cutFromEnd = fromEnd;
  return rules;
}

// The cases below show the modes. caseFix 0 leaves the name alone, 1 lowers all but a raised first
// letter, 2 raises only the first letter, and 3 raises the first letter of each word. A letter
// that is the last character, with any combining accent after it, is not raised, except a lone
// character in mode 3.
FixNameRules casing(std::int32_t caseFix) {
  FixNameRules rules;
  rules.caseFix = caseFix;
  return rules;
}

struct Case {
  std::string name;
  FixNameRules rules;
  Text input;
  Text expected;
};

// The input is copied because applyFixNameRules changes the name it is given.
void expectFixes(const Case& c) {
  SCOPED_TRACE(c.name);
  Text name = c.input;
  applyFixNameRules(c.rules, name);
  EXPECT_EQ(name, c.expected);
}

TEST(FixNameRules, ReplacesRemovesAndCuts) {
  // Both texts are set but the length is then zeroed, so this case shows that replaceLength alone
  // turns replacement on.
  FixNameRules switchedOff = replacing(u"a", u"b");
  switchedOff.replaceLength = 0;
  // Replacement scans left to right without overlap and never rescans what it inserted: in aaa the
  // first two a become b and the third stays. Only ASCII 0 to 9 are removed. A cut longer than the
  // name, or two cuts that meet, empty it, and negative cuts do nothing.
  const Case cases[] = {
      {"replace/UnderscoreByBlank", replacing(u"_", u" "), u"my_holiday_photo", u"my holiday photo"},
      {"replace/ByNothing", replacing(u"IMG", u""), u"IMG_IMG1", u"_1"},
      {"replace/CaseSensitive", replacing(u"img", u"x"), u"IMG_img", u"IMG_x"},
      {"replace/OverlapTakesFirst", replacing(u"aa", u"b"), u"aaa", u"ba"},
      {"replace/InsertedTextNotRescanned", replacing(u"ab", u"abab"), u"xaby", u"xababy"},
      {"replace/OffWhenLengthIsZero", switchedOff, u"aaa", u"aaa"},
      {"replace/EmptyWhatMatchesNothing", replacing(u"", u"x"), u"abc", u"abc"},
      {"numbers/AsciiDigitsOnly", removingNumbers(), u"DSC01234 copy 2", u"DSC copy "},
      {"numbers/OtherDigitsStay", removingNumbers(), u"a\u0663\uFF11 9", u"a\u0663\uFF11 "},
      {"cut/FromStart", cutting(4, 0), u"IMG_1234", u"1234"},
      {"cut/FromStartAll", cutting(10, 0), u"IMG_1234", u""},
      {"cut/FromEnd", cutting(0, 2), u"track01", u"track"},
      {"cut/FromEndAll", cutting(0, 7), u"track01", u""},
      {"cut/BothOverlapping", cutting(3, 3), u"abcde", u""},
      {"cut/NegativeIsOff", cutting(-2, -1), u"abc", u"abc"},
  };
  for (const Case& c : cases) expectFixes(c);
}

TEST(FixNameRules, ChangesLetterCase) {
  const Case cases[] = {
      {"sentence/Example", casing(1), u"the BEST day", u"The best day"},
      {"sentence/OneCharacterNotRaised", casing(1), u"Q", u"q"},
      {"sentence/LastCharacterIsFirstLetter", casing(1), u"12X", u"12x"},
      // Letters of every script count, beyond the Basic Multilingual Plane too.
      {"sentence/AccentedFirstLetterRaised", casing(1), u"\u00C9COLE", u"\u00C9cole"},
      {"sentence/LowersBeyondAscii", casing(1), u"\u0416\u0178\u03A3\u0130", u"\u0416\u00FF\u03C3i"},
      {"sentence/DottedCapitalILowersToI", casing(1), u"\u0130STANBUL", u"Istanbul"},
      {"sentence/SurrogatePairLetters", casing(1), u"\U00010400\U00010401AB", u"\U00010400\U00010429ab"},
      {"first/Example", casing(2), u"the BEST day", u"The BEST day"},
      {"first/AfterDigits", casing(2), u"123abc", u"123Abc"},
      {"first/OneCharacterUnchanged", casing(2), u"q", u"q"},
      {"first/AccentedLetter", casing(2), u"2024 \u00E9t\u00E9", u"2024 \u00C9t\u00E9"},
      {"first/DigraphTakesItsTitleForm", casing(2), u"\u01C6ungla", u"\u01C5ungla"},
      {"first/DecomposedOnlyLetterIsLast", casing(2), u"1 e\u0301", u"1 e\u0301"},
      {"words/Example", casing(3), u"the BEST day", u"The Best Day"},
      {"words/Apostrophes", casing(3), u"rock'n'roll", u"Rock'N'Roll"},
      {"words/AfterDigit", casing(3), u"2nd try", u"2Nd Try"},
      {"words/LastLetterStaysSmall", casing(3), u"a b", u"A b"},
      {"words/TrailingOneLetterWord", casing(3), u"PLAN B", u"Plan b"},
      {"words/OneCharacterRaised", casing(3), u"q", u"Q"},
      {"words/AccentedLettersInsideWords", casing(3), u"na\u00EFve R\u00C9SUM\u00C9",
       u"Na\u00EFve R\u00E9sum\u00E9"},
      {"words/AccentedWordStarts", casing(3), u"\u00C9COLE D'\u00C9T\u00C9", u"\u00C9cole D'\u00C9t\u00E9"},
      // A combining accent belongs to its letter: the word goes on, and a
      // decomposed last letter is still the last character.
      {"words/DecomposedAccentInsideAWord", casing(3), u"nai\u0308ve", u"Nai\u0308ve"},
      {"words/DecomposedTrailingOneLetterWord", casing(3), u"plan e\u0301", u"Plan e\u0301"},
      {"words/OtherScripts", casing(3), u"\u043C\u0418\u0420 \u03C9\u03B4\u03AE",
       u"\u041C\u0438\u0440 \u03A9\u03B4\u03AE"},
      {"words/Empty", casing(3), u"", u""},
      {"none/Unchanged", casing(0), u"the BEST day", u"the BEST day"},
  };
  for (const Case& c : cases) expectFixes(c);
}

// Trace: each x becomes 1, giving 1a1b1 C9q. The digit rule then drops all four digits, leaving ab
// Cq. One cut from each end leaves b C. Words case raises b and lowers C, now the last character.
TEST(FixNameRules, AppliesAllRulesInOrder) {
  FixNameRules rules = replacing(u"x", u"1");
  rules.removeNumbers = true;  // removes the digits that the replacement put in
  rules.cutFromStart = 1;
  rules.cutFromEnd = 1;
  rules.caseFix = 3;           // after the cut: the new last character stays small
  Text name = u"xa1bx C9q";
  applyFixNameRules(rules, name);
  EXPECT_EQ(name, u"B c");
}

// isActive is false when no rule would change a name: texts with a replaceLength of 0, or negative
// cuts, do not count.
TEST(FixNameRules, IsActiveWhenAnyRuleWouldApply) {
  EXPECT_FALSE(FixNameRules{}.isActive());
  EXPECT_TRUE(replacing(u"a", u"").isActive());
  EXPECT_TRUE(removingNumbers().isActive());
  EXPECT_TRUE(cutting(1, 0).isActive());
  EXPECT_TRUE(cutting(0, 1).isActive());
  EXPECT_TRUE(casing(2).isActive());
  FixNameRules withOnlyTexts;
  withOnlyTexts.replaceWhat = u"a";
  withOnlyTexts.replaceWith = u"b";
  EXPECT_FALSE(withOnlyTexts.isActive());
  EXPECT_FALSE(cutting(-1, -1).isActive());
}

}  // namespace
}  // namespace kavrin
