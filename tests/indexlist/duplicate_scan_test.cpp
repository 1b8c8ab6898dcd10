// The linear duplicate scan against the literal compare-with-every-later-row
// algorithm, its cancel, and the bulk row removal that applies its result.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "indexlist/duplicate_scan.h"
#include "indexlist/index_list.h"
#include "platform/path.h"

namespace kavrin {
namespace {

// Builds a Text vector from a braced list of UTF-16 literals, so the table cases below can write
// their keys inline.
std::vector<Text> texts(std::initializer_list<const char16_t*> items) { return {items.begin(), items.end()}; }

// The straightforward scan: keep each row, drop every later row naming the
// same entry, look at the row that moved up again. Answers what is left.
std::vector<Text> quadraticReference(std::vector<Text> rows, std::size_t& removed) {
  // The count is an out value and is reset here, so a caller's previous value never leaks into the
  // answer.
  removed = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size();) {
      // j is not advanced after an erase, because the next row has moved into position j and must
      // be compared too; for /a,/a,/a with i at 0, j stays 1 twice, removed ends at 2 and one /a
      // is left.
      if (samePath(rows[i], rows[j])) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
        ++removed;
      } else {
        ++j;
      }
    }
  return rows;
}

// Copies every row except the listed positions; positions must be ascending and unique, because
// only the next unused position is compared with each row.
std::vector<Text> without(const std::vector<Text>& rows, const std::vector<std::size_t>& positions) {
  std::vector<Text> left;
  std::size_t next = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (next < positions.size() && positions[next] == i) {
      ++next;
      continue;
    }
    left.push_back(rows[i]);
  }
  return left;
}

// Each case gives the keys and the positions expected in later: the first row of each key is kept
// and every later copy is listed in ascending order.
TEST(DuplicateScan, FindsEveryLaterCopy) {
  struct Case {
    const char* name;
    std::vector<Text> keys;
    std::vector<std::size_t> later;
  };
  const Case cases[] = {
      {"Empty", {}, {}},
      {"OneRow", texts({u"/a"}), {}},
      {"NoCopies", texts({u"/a", u"/b", u"/c"}), {}},
      {"FirstOfEachKept", texts({u"/a", u"/b", u"/a", u"/b", u"/c"}), {2, 3}},
      {"AllTheSame", texts({u"/a", u"/a", u"/a", u"/a"}), {1, 2, 3}},
      // File names on Linux differ by letter case; so do paths that differ
      // only in a trailing separator.
      {"CaseAndSeparatorCount", texts({u"/d/a", u"/d/A", u"/d/a/", u"/d/a"}), {3}},
      {"EmptyPathIsAKeyToo", texts({u"", u"/a", u""}), {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys are handed to the scan as they stand, so these cases check the comparison of the
    // keys themselves.
    const DuplicateScan scan = scanDuplicates(c.keys);
    EXPECT_EQ(scan.later, c.later);
    EXPECT_FALSE(scan.cancelled);
  }
}

TEST(DuplicateScan, AgreesWithTheQuadraticScanOnRandomLists) {
  // The fixed seed makes the 300 runs repeatable, so a failing run number always names the same
  // list.
  std::mt19937 random(7);
  for (int run = 0; run < 300; ++run) {
    // Between 1 and 12 distinct letters over up to 79 rows makes both many and few duplicates
    // likely; about one row in four goes under /D/ instead of /d/, so letter-case variants appear.
    const std::size_t names = 1 + random() % 12;
    const std::size_t count = random() % 80;
    std::vector<Text> rows;
    for (std::size_t i = 0; i < count; ++i) {
      const auto name = static_cast<char16_t>(u'a' + random() % names);
      rows.push_back(random() % 4 == 0 ? Text(u"/D/") + name : Text(u"/d/") + name);
    }
    std::size_t removed = 0;
    const std::vector<Text> expected = quadraticReference(rows, removed);
    std::vector<Text> keys;
    // The reference compares raw rows with samePath while the scan compares pathKey values, so
    // agreement requires that equal keys mean the same path.
    for (const Text& row : rows) keys.push_back(pathKey(row));
    const DuplicateScan scan = scanDuplicates(keys);
    // The count checks that no copy is missed, and the remaining rows check that it was the later
    // copy, not the first, that was chosen.
    ASSERT_EQ(scan.later.size(), removed) << "run " << run;
    ASSERT_EQ(without(rows, scan.later), expected) << "run " << run;
  }
}

TEST(DuplicateScan, CancelKeepsWhatWasFoundAmongTheRowsLookedAt) {
  const std::vector<Text> keys = texts({u"/a", u"/a", u"/b", u"/a", u"/b", u"/b"});
  for (std::size_t allowed = 0; allowed <= keys.size(); ++allowed) {
    SCOPED_TRACE(allowed);
    std::size_t asked = 0;
    // The callback answers true for its first allowed calls and false after that, standing for a
    // cancel at that point.
    const DuplicateScan scan = scanDuplicates(keys, [&] { return asked++ < allowed; });
    // The scan of just the first allowed rows is the expected partial result.
    const DuplicateScan prefix = scanDuplicates(std::span(keys).first(allowed));
    EXPECT_EQ(scan.later, prefix.later);
    EXPECT_EQ(scan.cancelled, allowed < keys.size());
    // For allowed 2 the calls answer true, true, false, so asked ends at 3 and only rows 0 and 1
    // were scanned; for allowed 6 all six rows pass and no call follows the last row, so asked is
    // 6.
    EXPECT_EQ(asked, std::min(allowed + 1, keys.size()));  // once per row, before it
  }
}

// Uses the path for both Index and SourcePath.
IndexItem row(const char16_t* path) {
  IndexItem item;
  item.Index = path;
  item.SourcePath = path;
  return item;
}

// Records removal and reset notifications as text; it registers itself on construction and
// unregisters on destruction, so it must not outlive the list.
class Events : public IndexListObserver {
 public:
  explicit Events(IndexList& list) : list_(list) { list_.addObserver(this); }
  ~Events() override { list_.removeObserver(this); }
  std::vector<std::string> seen;

 private:
  void rowsAboutToBeRemoved(std::size_t a, std::size_t b) override { seen.push_back("will remove " + range(a, b)); }
  void rowsRemoved(std::size_t a, std::size_t b) override { seen.push_back("removed " + range(a, b)); }
  void aboutToReset() override { seen.push_back("will reset"); }
  void reset() override { seen.push_back("reset"); }
  static std::string range(std::size_t a, std::size_t b) { return std::to_string(a) + "-" + std::to_string(b); }
  IndexList& list_;
};

// A contiguous block of positions gives one paired removal with an inclusive range, while
// scattered positions give a reset; a surviving mark moves down by the number of removed rows
// before it, and a removed marked row clears the mark.
TEST(RemoveRows, DropsThePositionsAndKeepsTheMarkWithItsRow) {
  struct Case {
    const char* name;
    std::vector<std::size_t> positions;
    std::optional<std::size_t> marked;
    std::vector<Text> left;
    std::optional<std::size_t> markedAfter;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"Nothing", {}, 3, texts({u"/0", u"/1", u"/2", u"/3", u"/4"}), 3, {}},
      {"BlockBeforeTheMark", {1, 2}, 3, texts({u"/0", u"/3", u"/4"}), 1, {"will remove 1-2", "removed 1-2"}},
      {"ScatteredAroundTheMark", {0, 2, 4}, 3, texts({u"/1", u"/3"}), 1, {"will reset", "reset"}},
      {"MarkBeforeTheRows", {3, 4}, 1, texts({u"/0", u"/1", u"/2"}), 1, {"will remove 3-4", "removed 3-4"}},
      {"MarkedRowGoes", {2}, 2, texts({u"/0", u"/1", u"/3", u"/4"}), std::nullopt,
       {"will remove 2-2", "removed 2-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexList list;
    list.insertRows(0, {row(u"/0"), row(u"/1"), row(u"/2"), row(u"/3"), row(u"/4")});
    list.setMarkedRow(c.marked);
    // Attached only after the rows and the mark are set up, so just the removal's notifications
    // are recorded.
    Events events(list);
    list.removeRows(c.positions);
    std::vector<Text> left;
    for (const IndexItem& item : list.rows()) left.push_back(item.SourcePath);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(list.markedRow(), c.markedAfter);
    EXPECT_EQ(events.seen, c.events);
  }
}

// The lookup must still find /a after its later copy is dropped, and must stop finding it once the
// remaining copy is removed.
TEST(RemoveRows, DuplicateTestSeesTheRemainingCopy) {
  IndexList list;
  list.insertRows(0, {row(u"/a"), row(u"/b"), row(u"/a")});
  // The scan over the source path keys names only row 2, the second /a.
  list.removeRows(scanDuplicates(sourcePathKeys(list)).later);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(list.containsSourcePath(u"/a"));
  list.removeRows({0});
  EXPECT_FALSE(list.containsSourcePath(u"/a"));
}

}  // namespace
}  // namespace kavrin
