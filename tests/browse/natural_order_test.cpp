/*
 * Checks the natural name order through sortByName and nameBefore. Each expected list in a table
 * is fed to the sort reversed and in every rotation, and must come back exactly as written. A
 * second test checks that nameBefore is strict and total over tricky names: empty, zero-padded,
 * differing only in case, an accent written as a combining mark, and one made from native bytes.
 */
#include "browse/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kavrin {
namespace {

// The vector is taken by value, so the caller's copy stays as it was. The key projection hands
// each Text over as a view of itself, and the sorted copy is returned.
std::vector<Text> sorted(std::vector<Text> names) {
  sortByName(names, [](const Text& name) { return TextView(name); });
  return names;
}

struct OrderCase {
  const char* name;
  std::vector<Text> expected;  // in the order the names are shown
};

// Each list is handed over backwards and rotated, and must come out as it
// stands.
TEST(NaturalOrder, SortsNamesAsFileManagersShowThem) {
  // Cases that look alike test the order of tie-breaks. In "a01b" against "a1c", b before c
  // decides before any zero count is looked at. In "IMG_1", "img_1", "img_01", case decides before
  // leading zeros.
  const OrderCase cases[] = {
      {"digits/ByValue", {u"IMG_1.jpg", u"IMG_2.jpg", u"IMG_9.jpg", u"IMG_10.jpg", u"IMG_100.jpg"}},
      {"digits/LongerThanAnyMachineNumber",
       {u"a9", u"a18446744073709551615", u"a18446744073709551616", u"a1" + Text(40, u'0')}},
      {"digits/EveryRunByItsValue", {u"v1.9.2", u"v1.10.0", u"v1.10.1", u"v2.0"}},
      {"digits/ZeroAndZeros", {u"x", u"x0", u"x00", u"x1"}},
      {"digits/FewerLeadingZerosFirst", {u"7", u"07", u"007", u"8", u"08"}},
      {"digits/ZerosOnlyAfterTheWholeName", {u"a01b", u"a1c"}},
      {"digits/BeforeLettersAfterDot", {u"file", u"file.txt", u"file1", u"file2.txt", u"fileA"}},
      {"case/Ignored", {u"apple", u"Banana", u"cherry", u"DATE"}},
      {"case/TieByExactBytes", {u"ABC", u"Abc", u"aBc", u"abc"}},
      {"case/CaseBeforeZeros", {u"IMG_1", u"img_1", u"img_01"}},
      {"case/BeyondAscii",
       {u"\u00C9cole", u"\u00E9cole", u"\u00E9t\u00E9", u"\u00C9T\u00C9S", u"\u00F8", u"\u0100"}},
      {"case/OtherScripts", {u"\u0391\u03B8", u"\u03B1\u03B9", u"\u0431", u"\u0414", u"\u0434\u0430"}},
      {"case/DottedCapitalIAmongTheIs", {u"h", u"i", u"\u0130", u"j"}},
      // Keys longer than what a sort compares first.
      {"long/RestOfTheNameDecides",
       {u"Holiday photos from the beach, day 9 (copy)", u"holiday photos from the beach, Day 10 (copy)",
        u"Holiday photos from the beach, day 10 (copy) 2"}},
      {"long/CaseOnlyAtTheEnd",
       {u"Holiday photos from the beach, day 10 (COPY)", u"Holiday photos from the beach, day 10 (copy)"}},
      {"bytes/NotUtf8", {u"a", fromNative("a\xFE"), fromNative("a\xFF"), fromNative("b\x80")}},
      {"bytes/BeyondTheBasicPlane", {u"\uFFFD", u"\U0001F600", u"\U0001F601"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting reversed means an already sorted input never passes by chance.
    std::vector<Text> names(c.expected.rbegin(), c.expected.rend());
    for (std::size_t turn = 0; turn < names.size(); ++turn) {
      // Each turn rotates the list left by one, so every rotation is sorted once. For example
      // {c,b,a} becomes {b,a,c}, then {a,c,b}, then {c,b,a}.
      std::rotate(names.begin(), names.begin() + 1, names.end());
      EXPECT_EQ(sorted(names), c.expected);
    }
  }
}

// No two different names are equal, so the order never depends on the order
// the names came in; a name is never before itself.
TEST(NaturalOrder, IsTotalAndStrict) {
  // The empty name and names made only of zeros test the edges of digit-run handling.
  const std::vector<Text> names = {u"a",  u"A",  u"a1", u"a01", u"A01", u"a001", u"a1b", u"a01B",
                                   u"",   u"0",  u"00", u"\u00E9", u"\u00C9", u"e\u0301", fromNative("\xE9")};
  for (const Text& a : names) {
    EXPECT_FALSE(nameBefore(a, a)) << toUtf8(a);
    for (const Text& b : names) {
      if (a != b) {
        // For distinct names, exactly one direction must hold. Together with the check that a name
        // is never before itself, this rules out ties and contradictions.
        EXPECT_NE(nameBefore(a, b), nameBefore(b, a)) << toUtf8(a) << " " << toUtf8(b);
      }
    }
  }
}

}  // namespace
}  // namespace kavrin
