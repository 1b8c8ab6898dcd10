#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "naming/compose.h"
#include "naming/letter_index.h"

namespace kavrin {
namespace {

constexpr IndexMode kNumbers{true, true};
constexpr IndexMode kNumbersUnpadded{true, false};
constexpr IndexMode kLetters{false, true};
constexpr IndexMode kLettersUnpadded{false, false};

// The names of a pass of `rows` rows, composed the way the pass does it: one
// composer, one reused output, the index advanced by one after each row.
std::vector<Text> composeRows(TextView format, IndexMode mode, RunningIndex start, std::uint32_t rows,
                              TextView oldName, TextView extension, const FixNameRules& rules = {}) {
  NameComposer composer(format, mode, digitWidth(rows, mode.numbers), rules);
  std::vector<Text> names;
  Text out = u"left over from before";
  for (RunningIndex index = start; names.size() < rows; ++index) {
    composer.compose(out, oldName, extension, index);
    names.push_back(out);
  }
  return names;
}

struct PassCase {
  std::string name;
  Text format;
  IndexMode mode;
  RunningIndex start;
  std::uint32_t rows;
  Text oldName;
  Text extension;
  std::vector<std::pair<std::size_t, Text>> expected;  // row -> new name
};

TEST(ComposeNewName, ComposesThePassesNames) {
  const PassCase cases[] = {
      {"numbers/Image12Rows", u"IMAGE000/i", kNumbers, 1, 12, u"DSC1", u".jpg",
       {{0, u"IMAGE00001.jpg"}, {8, u"IMAGE00009.jpg"}, {11, u"IMAGE00012.jpg"}}},
      {"numbers/IndexAndOldName", u"/i - /n", kNumbers, 9, 3, u"song", u".mp3",
       {{0, u"9 - song.mp3"}, {1, u"10 - song.mp3"}, {2, u"11 - song.mp3"}}},
      {"numbers/OldNameTwice", u"/n/N", kNumbers, 1, 1, u"a", u"", {{0, u"aa"}}},
      {"numbers/AllMarkers", u"/I_/n_/N", kNumbers, 1, 1, u"x", u".txt", {{0, u"1_x_x.txt"}}},
      {"numbers/HundredRows", u"/i", kNumbers, 1, 100, u"", u"", {{0, u"001"}, {98, u"099"}, {99, u"100"}}},
      {"numbers/NineRowsNoPadding", u"/i", kNumbers, 1, 9, u"", u"", {{0, u"1"}, {8, u"9"}}},
      {"numbers/StartZero", u"/i", kNumbers, 0, 10, u"", u"", {{0, u"00"}, {9, u"09"}}},
      // A negative start (only a project or a stored setting brings one):
      // the sign stays in front of the padding, which the width counts.
      {"numbers/NegativeStartKeepsItsSignInFront", u"IMG/i", kNumbers, -5, 100, u"", u"",
       {{0, u"IMG-05"}, {4, u"IMG-01"}, {5, u"IMG000"}, {99, u"IMG094"}}},
      {"numbers/WidthFromRowsNotLastIndex", u"/i", kNumbers, 95, 10, u"", u"",
       {{0, u"95"}, {4, u"99"}, {5, u"100"}, {9, u"104"}}},
      {"numbers/AutomaticOff", u"/i", kNumbersUnpadded, 1, 100, u"", u"", {{0, u"1"}, {99, u"100"}}},
      {"numbers/OneCharacterOldName", u"/n", kNumbers, 1, 1, u"q", u".txt", {{0, u"q.txt"}}},
      {"numbers/NoMarkerForOldName", u"/i", kNumbers, 7, 1, u"ignored", u".png", {{0, u"7.png"}}},
      {"letters/ThirtyRows", u"/i", kLetters, 1, 30, u"", u"",
       {{0, u"AA"}, {25, u"AZ"}, {26, u"BA"}, {29, u"BD"}}},
      {"letters/ThirtyRowsAutomaticOff", u"/i", kLettersUnpadded, 1, 30, u"", u"",
       {{0, u"A"}, {25, u"Z"}, {26, u"BA"}, {29, u"BD"}}},
      {"letters/TwentySixRows", u"/i", kLetters, 1, 26, u"", u"", {{0, u"A"}, {25, u"Z"}}},
      {"letters/TwentySevenRows", u"/i", kLetters, 1, 27, u"", u"", {{0, u"AA"}, {26, u"BA"}}},
      {"letters/SkipsCon", u"/i", kLettersUnpadded, 1677, 3, u"", u"",
       {{0, u"COM"}, {1, u"COO"}, {2, u"COP"}}},
      {"letters/SkipsUxAndShiftsLaterRows", u"/i", kLettersUnpadded, 543, 3, u"", u"",
       {{0, u"UW"}, {1, u"UY"}, {2, u"UZ"}}},
      {"letters/AfterZzComesBba", u"/i", kLettersUnpadded, 676, 2, u"", u"", {{0, u"ZZ"}, {1, u"BBA"}}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Text> names = composeRows(c.format, c.mode, c.start, c.rows, c.oldName, c.extension);
    ASSERT_EQ(names.size(), c.rows);
    for (const auto& [row, name] : c.expected) EXPECT_EQ(names[row], name) << "row " << row;
  }
}

// A pass of 677 rows or more writes three letters; the skip of "UX" still
// shifts every later row.
TEST(ComposeNewName, PaddedLettersSkipReservedValues) {
  NameComposer composer(u"/i", kLetters, digitWidth(700, false), FixNameRules{});
  Text out;
  std::vector<Text> names;
  RunningIndex index = 543;
  for (int row = 0; row < 3; ++row, ++index) {
    composer.compose(out, u"", u"", index);
    names.push_back(out);
  }
  EXPECT_EQ(names, (std::vector<Text>{u"AUW", u"AUY", u"AUZ"}));
  EXPECT_EQ(index, 547);
}

TEST(IndexText, WritesAndPadsTheIndex) {
  struct Case { RunningIndex index; int width; IndexMode mode; Text text; RunningIndex after; };
  const Case cases[] = {
      {7, 3, kNumbers, u"007", 7},           {7, 3, kNumbersUnpadded, u"7", 7},
      {1234, 2, kNumbers, u"1234", 1234},    {2147483647, 10, kNumbers, u"2147483647", 2147483647},
      {-5, 3, kNumbers, u"-05", -5},         {-5, 2, kNumbers, u"-5", -5},
      {-5, 40, kNumbers, u"-" + Text(38, u'0') + u"5", -5},
      {-2147483648, 12, kNumbers, u"-02147483648", -2147483648},
      {30, 3, kLetters, u"ABD", 30},         {30, 3, kLettersUnpadded, u"BD", 30},
      {544, 3, kLetters, u"AUY", 545},       {4294967295, 7, kLetters, u"QWWFQYU", 4294967295},
  };
  for (const Case& c : cases) {
    RunningIndex index = c.index;
    EXPECT_EQ(indexText(index, c.width, c.mode), c.text) << c.index;
    EXPECT_EQ(index, c.after) << c.index;
  }
}

// The markers are replaced in four steps ("/i", "/I", "/n", "/N"), each
// scanning the previous step's result but never its own inserted text.
TEST(ComposeNewName, SubstitutesMarkersStepByStep) {
  struct Case {
    std::string name;
    Text format;
    IndexMode mode;
    RunningIndex index;
    Text oldName;
    Text expected;
  };
  const Case cases[] = {
      {"IndexMarkersNextToEachOther", u"/i/I/i", kNumbers, 4, u"", u"444"},
      {"SlashBeforeMarker", u"//i", kNumbers, 4, u"", u"/4"},
      {"OtherMarkersStay", u"/x/j/ /", kNumbers, 4, u"", u"/x/j/ /"},
      {"OldNameHoldingIndexMarkerStays", u"/n-/i", kNumbers, 1, u"a/ib/I", u"a/ib/I-1"},
      {"OldNameHoldingOwnMarkerStays", u"/n", kNumbers, 1, u"a/nb", u"a/nb"},
      {"LastStepLeavesOldNameMarkers", u"/N", kNumbers, 1, u"a/nb/N", u"a/nb/N"},
      // "/n" puts in "x/Ny"; the later "/N" step finds that marker and replaces it.
      {"OldNameRescannedByLaterStep", u"/n", kNumbers, 1, u"x/Ny", u"xx/Nyy"},
      // "/" followed by the index text "IB" forms "/I" for the next step.
      {"IndexTextFormsNextMarker", u"//i", kLettersUnpadded, 210, u"", u"IBB"},
      {"OldNameEndFormsNextMarker", u"/nN", kNumbers, 1, u"a/", u"aa/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunningIndex index = c.index;
    EXPECT_EQ(composeNewName(c.format, c.oldName, u"", index, 1, c.mode, FixNameRules{}), c.expected);
  }
}

// The definition, written plainly: four replacement steps, each over the
// result of the one before.
Text replaceStepByStep(TextView format, TextView indexChars, TextView oldName) {
  Text text(format);
  const std::pair<TextView, TextView> steps[] = {
      {u"/i", indexChars}, {u"/I", indexChars}, {u"/n", oldName}, {u"/N", oldName}};
  for (const auto& [marker, with] : steps) {
    Text next;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(marker, from)) != Text::npos; from = at + marker.size())
      next.append(text, from, at - from).append(with);
    text = next.append(text, from);
  }
  return text;
}

// The composer replaces all markers in one pass when no step can form a new
// marker; every short format over the characters that matter must come out
// as the steps define it.
TEST(ComposeNewName, MatchesTheReplacementStepsForEveryShortFormat) {
  const Text oldNames[] = {u"", u"a", u"N", u"a/", u"x/Ny", u"/nb", u"holiday/Nphoto", u"abcdefgh/"};
  struct Index { IndexMode mode; RunningIndex value; const char16_t* chars; };
  const Index indexes[] = {{kNumbers, 7, u"7"}, {kLettersUnpadded, 14, u"N"}, {kLettersUnpadded, 210, u"IB"}};
  const char16_t alphabet[] = u"/iInNx";
  std::vector<Text> formats{u""};
  for (std::size_t first = 0; formats[first].size() < 5; ++first)
    for (std::size_t k = 0; k + 1 < std::size(alphabet); ++k) formats.push_back(formats[first] + alphabet[k]);
  Text out;
  for (const Text& format : formats)
    for (const Index& index : indexes) {
      NameComposer composer(format, index.mode, 1, FixNameRules{});
      for (const Text& oldName : oldNames) {
        RunningIndex value = index.value;
        composer.compose(out, oldName, u".e", value);
        ASSERT_EQ(out, replaceStepByStep(format, index.chars, oldName) + u".e")
            << toUtf8(format) << " with " << toUtf8(index.chars) << " and " << toUtf8(oldName);
      }
    }
}

// The composer looks for a "/" in each old name to know whether the steps
// could form a new marker; it must find one wherever it stands.
TEST(ComposeNewName, FindsTheSlashAnywhereInTheOldName) {
  NameComposer composer(u"/n", kNumbers, 1, FixNameRules{});
  Text out;
  for (std::size_t length = 2; length <= 41; ++length)
    for (std::size_t at = 0; at + 1 < length; ++at) {
      Text oldName(length, u'x');
      oldName.replace(at, 2, u"/N");
      RunningIndex index = 1;
      composer.compose(out, oldName, u"", index);
      ASSERT_EQ(out, replaceStepByStep(u"/n", u"1", oldName)) << toUtf8(oldName);
    }
}

// Row after row the composer counts the decimal text up instead of writing it
// anew; every text must still be the one written from scratch.
TEST(ComposeNewName, CountsUpLikeFreshlyWrittenIndexTexts) {
  struct Run { RunningIndex first; RunningIndex last; };
  const Run runs[] = {{0, 120'000}, {5, 1'100}, {-3, 12}, {2'147'483'000, 2'147'483'647}};
  for (const IndexMode mode : {kNumbers, kNumbersUnpadded}) {
    NameComposer composer(u"/i", mode, 4, FixNameRules{});
    Text out;
    for (const Run& run : runs)
      for (RunningIndex index = run.first; index <= run.last; ++index) {
        RunningIndex composed = index;
        RunningIndex fresh = index;
        composer.compose(out, u"", u"", composed);
        ASSERT_EQ(out, indexText(fresh, 4, mode)) << index;
      }
  }
}

TEST(ComposeNewName, FixesTheOldNameOnlyWhenTheFormatUsesIt) {
  FixNameRules cutOne;
  cutOne.cutFromStart = 1;
  struct Case {
    std::string name;
    Text format;
    IndexMode mode;
    RunningIndex index;
    FixNameRules rules;
    Text expected;
  };
  const Case cases[] = {
      {"LowerMarker", u"/i /n", kNumbers, 1, cutOne, u"1 abc.txt"},
      {"UpperMarker", u"/N", kNumbers, 1, cutOne, u"abc.txt"},
      {"FactoryRulesChangeNothing", u"/n", kNumbers, 1, FixNameRules{}, u"xabc.txt"},
      // No "/n" in the format itself: the old name that "/N" (formed by "/" and
      // the index text "N") brings in is not fixed.
      {"MarkerFormedLaterIsNotFixed", u"//i", kLettersUnpadded, 14, cutOne, u"xabc.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunningIndex index = c.index;
    EXPECT_EQ(composeNewName(c.format, u"xabc", u".txt", index, 1, c.mode, c.rules), c.expected);
  }
}

TEST(ComposeNewName, CutToNothingLeavesTemplateAndExtension) {
  FixNameRules rules;
  rules.cutFromEnd = 50;
  RunningIndex index = 3;
  EXPECT_EQ(composeNewName(u"/i-/n", u"holiday", u".jpg", index, 1, kNumbers, rules), u"3-.jpg");
}

TEST(IndexModeOf, ReadsTheSettings) {
  NamingSettings settings;
  EXPECT_TRUE(indexModeOf(settings).numbers);
  EXPECT_TRUE(indexModeOf(settings).automaticDigit);
  settings.Numeric = 0;
  settings.AutomaticDigit = 0;
  EXPECT_FALSE(indexModeOf(settings).numbers);
  EXPECT_FALSE(indexModeOf(settings).automaticDigit);
}

}  // namespace
}  // namespace kavrin
