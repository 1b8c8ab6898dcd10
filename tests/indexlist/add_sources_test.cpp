// Adding source entries to the index list: the single-entry add, and the
// bulk add's three steps against adding the entries one by one, which is
// what they must amount to, cancel included.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "browse/source_list.h"
#include "indexlist/add_sources.h"
#include "indexlist/index_list.h"

namespace kavrin {
namespace {

// Index is "0" plus the name and SourcePath is /src/ plus the name, so entries and existing() rows
// of one name share a source path.
SourceEntry entry(const char16_t* name, bool selected = false, bool checked = false) {
  return {Text(u"0") + name, name, Text(u"/src/") + name, checked, selected};
}

// Existing rows carry Index "9" and Preview "old".
IndexItem existing(const char16_t* name) {
  IndexItem item;
  item.Index = u"9";
  item.OldName = name;
  item.Preview = u"old";
  item.SourcePath = Text(u"/src/") + name;
  return item;
}

// Old names in row order, "*" after each selected row, e.g. {"x", "y*"}.
std::vector<std::string> names(const IndexList& list) {
  std::vector<std::string> out;
  for (const IndexItem& row : list.rows()) out.push_back(toUtf8(row.OldName) + (row.selected ? "*" : ""));
  return out;
}

// The whole bulk add as the worker runs it; goOn answers false after
// `handled` entries.
std::size_t bulkAdd(IndexList& list, const SourceList& sources, AddChoice choice, bool permitted,
                    std::size_t handled = SIZE_MAX, bool* completed = nullptr) {
  BulkAdd add = beginBulkAdd(list, sources, choice, permitted);
  // goOn answers true for exactly `handled` calls: with 2, calls 0 and 1 go on and call 2 cancels.
  std::size_t asked = 0;
  const bool done = walkBulkAdd(add, [&] { return asked++ < handled; });
  if (completed) *completed = done;
  return endBulkAdd(list, add);
}

// The add entry by entry: from the last to the first, each tested against
// the list as it grows.
void stepwiseAdd(IndexList& list, const SourceList& sources, AddChoice choice, bool permitted,
                 std::size_t handled) {
  // New rows go at the marked row, or the end when none is marked; deselecting first leaves only
  // added rows selected.
  const std::size_t position = list.markedRow().value_or(list.size());
  list.setAllSelected(false);
  // Duplicates are tested only against a list that was not empty at the start, and only when not
  // permitted.
  const bool test = !list.empty();
  // i-- walks from the last entry; handled-- counts every entry walked, qualifying or not.
  // Inserting each at one position puts earlier entries in front: a, b at position 1 puts b at 1,
  // then a at 1 pushes b to 2.
  for (std::size_t i = sources.size(); i-- > 0 && handled-- > 0;) {
    const SourceEntry& e = sources.entry(i);
    const bool qualifies = choice == AddChoice::All || (choice == AddChoice::Checked ? e.checked : e.selected);
    if (qualifies) addSourceEntry(list, e, position, false, test && !permitted);
  }
  // An All add ends with row 0 marked.
  if (choice == AddChoice::All && !list.empty()) list.setMarkedRow(0);
}

TEST(AddSources, NewRowCarriesTheEntryTexts) {
  const IndexItem item = newIndexItem({u"007", u"a.jpg", u"/p/a.jpg", true, false});
  EXPECT_EQ(item.Index, u"007");
  EXPECT_EQ(item.OldName, u"a.jpg");
  EXPECT_EQ(item.Preview, u"No Info");
  EXPECT_EQ(item.Result, u"");
  EXPECT_EQ(item.SourcePath, u"/p/a.jpg");
  EXPECT_FALSE(item.checked);
  EXPECT_TRUE(item.selected);
}

TEST(AddSources, SingleEntry) {
  struct Case {
    const char* name;
    const char16_t* added;
    std::size_t position;
    bool markIt;
    bool skipDuplicates;
    std::ptrdiff_t answer;
    std::vector<std::string> rows;
    std::optional<std::size_t> marked;
  };
  // Each case starts from rows x, y with y marked; answer is the row the entry took, -1 when
  // skipped. The mark moves down when a row goes in at or above it: DuplicateAllowed inserts at 0
  // and the mark goes from 1 to 2, and position 99 lands at row 2.
  const Case cases[] = {
      {"DuplicateSkipped", u"y", 0, true, true, -1, {"x", "y"}, 1},
      {"DuplicateAllowed", u"y", 0, false, false, 0, {"y*", "x", "y"}, 2},
      {"NewOneWithTheTest", u"z", 1, false, true, 1, {"x", "z*", "y"}, 2},
      {"MarkedAtTheEnd", u"y", 99, true, false, 2, {"x", "y", "y*"}, 2},
      // Letter case makes another file on Linux.
      {"OtherCaseIsAnotherSource", u"Y", 2, true, true, 2, {"x", "y", "Y*"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexList list;
    list.insertRows(0, {existing(u"x"), existing(u"y")});
    list.setMarkedRow(1);
    EXPECT_EQ(addSourceEntry(list, entry(c.added), c.position, c.markIt, c.skipDuplicates), c.answer);
    EXPECT_EQ(names(list), c.rows);
    EXPECT_EQ(list.markedRow(), c.marked);
  }
}

TEST(AddSources, RepeatedSourceInOneAddKeepsTheLastUnlessTheListWasEmpty) {
  SourceList sources;
  std::vector<SourceEntry> entries = {entry(u"a"), entry(u"b"), entry(u"a")};
  entries[2].Index = u"second";
  sources.setEntries(entries);

  IndexList filled;
  filled.insertRow(0, existing(u"x"));
  // Walking from the last, the second a (Index "second") goes in first and the first a is then
  // skipped as a duplicate, giving 2 rows; the empty list runs no test and takes all 3.
  EXPECT_EQ(bulkAdd(filled, sources, AddChoice::All, false), 2u);
  EXPECT_EQ(names(filled), (std::vector<std::string>{"x", "b*", "a*"}));
  EXPECT_EQ(filled.row(2).Index, u"second");

  IndexList empty;
  EXPECT_EQ(bulkAdd(empty, sources, AddChoice::All, false), 3u);
  EXPECT_EQ(names(empty), (std::vector<std::string>{"a*", "b*", "a*"}));
}

TEST(AddSources, CancelKeepsTheLastEntriesHandledInOrder) {
  SourceList sources;
  sources.setEntries({entry(u"a"), entry(u"b"), entry(u"c"), entry(u"d"), entry(u"e")});
  IndexList list;
  list.insertRow(0, existing(u"x"));
  bool completed = true;
  // Cancelled after 2, the walk from the last has handled only e and d, which stay in source
  // order.
  EXPECT_EQ(bulkAdd(list, sources, AddChoice::All, false, 2, &completed), 2u);
  EXPECT_FALSE(completed);
  EXPECT_EQ(names(list), (std::vector<std::string>{"x", "d*", "e*"}));
  EXPECT_EQ(list.markedRow(), 0u);
}

TEST(AddSources, BulkAddEqualsAddingOneByOne) {
  // Fixed seed 11, so a failing run number repeats.
  std::mt19937 random(11);
  const char16_t* const pool[] = {u"a", u"b", u"c", u"d", u"e", u"A"};
  for (int run = 0; run < 400; ++run) {
    std::vector<IndexItem> rows;
    // Up to 4 rows and 8 entries from a pool holding both "a" and "A", so repeats and case-only
    // differences occur.
    for (std::size_t i = random() % 5; i > 0; --i) rows.push_back(existing(pool[random() % 6]));
    std::vector<SourceEntry> entries;
    for (std::size_t i = random() % 9; i > 0; --i)
      entries.push_back(entry(pool[random() % 6], random() % 2 == 0, random() % 2 == 0));
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].Index = fromInt(static_cast<std::int64_t>(i));
    SourceList sources;
    sources.setEntries(entries);
    const auto choice = static_cast<AddChoice>(random() % 3);
    const bool permitted = random() % 3 == 0;
    // Half the runs go uncancelled; the rest cancel after 0 to entries.size() entries.
    const std::size_t handled = random() % 2 == 0 ? SIZE_MAX : random() % (entries.size() + 1);
    std::optional<std::size_t> marked;
    if (!rows.empty() && random() % 2 == 0) marked = random() % rows.size();

    IndexList bulk, stepwise;
    bulk.insertRows(0, rows);
    stepwise.insertRows(0, rows);
    bulk.setMarkedRow(marked);
    stepwise.setMarkedRow(marked);
    bulkAdd(bulk, sources, choice, permitted, handled);
    stepwiseAdd(stepwise, sources, choice, permitted, handled);

    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(bulk.size(), stepwise.size());
    for (std::size_t i = 0; i < bulk.size(); ++i) {
      ASSERT_EQ(bulk.row(i).Index, stepwise.row(i).Index) << i;
      ASSERT_EQ(bulk.row(i).SourcePath, stepwise.row(i).SourcePath) << i;
      ASSERT_EQ(bulk.row(i).selected, stepwise.row(i).selected) << i;
    }
    ASSERT_EQ(bulk.markedRow(), stepwise.markedRow());
  }
}

}  // namespace
}  // namespace kavrin
