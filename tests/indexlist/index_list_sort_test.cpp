// The column-header sort: ordinal order of the first 359 code units, the
// direction alternating from descending on every click.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "indexlist/index_list.h"
#include "platform/sort_key.h"

namespace kavrin {
namespace {

TEST(SortKey, ComparesCodeUnitsOfTheFirst359Characters) {
  struct Case { const char* name; Text a; Text b; bool less; };
  // base is exactly the key length, so a difference right after it falls outside the key and
  // compares equal both ways. base.substr(1) instead puts the difference on the last key
  // character.
  const Text base(kSortKeyLength, u'm');
  const Case cases[] = {
      {"CapitalBeforeSmall", u"B", u"a", true},
      {"SmallAfterCapital", u"a", u"B", false},
      {"PrefixFirst", u"ab", u"abc", true},
      {"TextOrderNotNumberOrder", u"10", u"9", true},
      {"LeadingZero", u"010", u"10", true},
      {"Equal", u"same", u"same", false},
      {"CodeUnitNotCodePoint", u"\U0001F600", u"\uE000", true},  // D83D < E000
      {"DifferenceAfterTheKeyIgnored", base + u"a", base + u"b", false},
      {"DifferenceAfterTheKeyIgnoredBothWays", base + u"b", base + u"a", false},
      {"DifferenceAtTheLastKeyCharacterCounts", base.substr(1) + u"a", base.substr(1) + u"b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sortKeyLess(c.a, c.b), c.less) << c.name;
}

// Keys built to tie often: a shared start, a tiny alphabet with U+0000 and a
// high code unit, and lengths on both sides of the key limit.
TEST(SortKey, SortedOrderIsOrderedByKeyOnRandomCells) {
  std::mt19937 random(7);
  const char16_t alphabet[] = {u'\0', u'a', u'b', u'\xFFFF'};
  for (int round = 0; round < 300; ++round) {
    // The shared start is either empty or from three below to two above the key length. Endings
    // then fall just inside or just outside the key.
    const Text shared(random() % 2 == 0 ? 0 : kSortKeyLength - 3 + random() % 6, u's');
    std::vector<Text> texts;
    for (std::size_t n = random() % 40; n > 0; --n) {
      // One text in four keeps only part of the shared start, so some texts are prefixes of
      // others.
      const std::size_t start = random() % 4 == 0 ? random() % (shared.size() + 1) : shared.size();
      Text t = shared.substr(0, start);
      for (std::size_t k = random() % 7; k > 0; --k) t.push_back(alphabet[random() % 4]);
      texts.push_back(t);
    }
    const std::vector<TextView> cells(texts.begin(), texts.end());
    for (bool descending : {false, true}) {
      std::vector<std::size_t> order = sortedOrder(cells, descending);
      SCOPED_TRACE(testing::Message() << "round " << round << (descending ? " descending" : " ascending"));
      for (std::size_t k = 1; k < order.size(); ++k) {
        const TextView before = cells[order[k - 1]], after = cells[order[k]];
        // Adjacent cells may tie, but they must never be out of order for the direction.
        ASSERT_FALSE(descending ? sortKeyLess(before, after) : sortKeyLess(after, before)) << k;
      }
      // Sorting the result must give 0..n-1, so sortedOrder returns each cell index exactly once.
      std::sort(order.begin(), order.end());
      for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], k);
    }
  }
}

// SourcePath is built from the old name, so sorting by it gives the same order as sorting by
// OldName.
IndexItem row(Text index, Text oldName, bool checked = false) {
  IndexItem item;
  item.Index = std::move(index);
  item.OldName = std::move(oldName);
  item.SourcePath = u"/s/" + item.OldName;
  item.checked = checked;
  return item;
}

std::vector<std::string> column(const IndexList& list, IndexColumn c) {
  std::vector<std::string> out;
  for (const IndexItem& r : list.rows()) out.push_back(toUtf8(r.text(c)));
  return out;
}

TEST(IndexListSort, FirstClickDescendingThenAscendingWhateverTheColumn) {
  IndexList list;
  list.insertRows(0, {row(u"9", u"b"), row(u"010", u"c"), row(u"10", u"a")});
  // sortDescending() gives the direction of the next click. It is true before the first click and
  // again after the fourth, whatever the column.
  EXPECT_TRUE(list.sortDescending());
  list.sortByColumn(IndexColumn::Index);
  // In ordinal descending order '9' > '1' > '0' at the first code unit, which gives 9, 10, 010.
  EXPECT_EQ(column(list, IndexColumn::Index), (std::vector<std::string>{"9", "10", "010"}));
  list.sortByColumn(IndexColumn::Index);
  EXPECT_EQ(column(list, IndexColumn::Index), (std::vector<std::string>{"010", "10", "9"}));
  list.sortByColumn(IndexColumn::OldName);
  EXPECT_EQ(column(list, IndexColumn::OldName), (std::vector<std::string>{"c", "b", "a"}));
  list.sortByColumn(IndexColumn::SourcePath);
  EXPECT_EQ(column(list, IndexColumn::OldName), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(list.sortDescending());
}

TEST(IndexListSort, RowsKeepTheirFieldsAndFlagsAndTheMarkFollowsItsRow) {
  IndexList list;
  list.insertRows(0, {row(u"1", u"b", true), row(u"2", u"c"), row(u"3", u"a", true)});
  list.setSelected(1, true);
  list.setMarkedRow(1);
  list.setUndoAvailable(true);
  list.sortByColumn(IndexColumn::OldName);  // descending: c b a
  EXPECT_EQ(column(list, IndexColumn::Index), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(column(list, IndexColumn::SourcePath), (std::vector<std::string>{"/s/c", "/s/b", "/s/a"}));
  // Row 0 now holds Index 2, which was unchecked and selected, so the flags moved with it.
  EXPECT_FALSE(list.row(0).checked);
  EXPECT_TRUE(list.row(0).selected);
  EXPECT_TRUE(list.row(1).checked);
  EXPECT_TRUE(list.row(2).checked);
  // The mark was on row 1 (Index 2) and follows that row to position 0.
  EXPECT_EQ(list.markedRow(), 0u);
  EXPECT_TRUE(list.undoAvailable());
}

}  // namespace
}  // namespace kavrin
