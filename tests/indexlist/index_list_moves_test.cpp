// The moves of selected rows. The list computes the final order in one pass;
// these tests hold it to the row-by-row walk that defines the moves, both on
// the named cases and on many random lists.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "indexlist/index_list.h"

namespace kavrin {
namespace {

// Names a row by its starting position, so after a move the Index text shows which row went where.
Text name(std::size_t i) { return fromUtf8(std::to_string(i)); }

// Every text field carries the row's number behind its own prefix, so a field copied from the
// wrong row shows up in a comparison.
IndexItem makeItem(std::size_t i, bool selected, bool checked) {
  IndexItem item;
  item.Index = name(i);
  item.OldName = u"old" + name(i);
  item.Preview = u"new" + name(i);
  item.Result = u"r" + name(i);
  item.SourcePath = u"/d/" + name(i);
  item.selected = selected;
  item.checked = checked;
  return item;
}

// Builds rows 0 to count-1. A row is selected when its position is in selected, and every row gets
// the same checked flag.
std::vector<IndexItem> makeRows(std::size_t count, const std::vector<std::size_t>& selected,
                                bool checked = false) {
  std::vector<IndexItem> rows;
  for (std::size_t i = 0; i < count; ++i)
    rows.push_back(makeItem(i, std::find(selected.begin(), selected.end(), i) != selected.end(), checked));
  return rows;
}

// The defining walk, literally: each moved row is re-created by an insert
// of a copy and the removal of the old row.
struct ReferenceWalk {
  std::vector<IndexItem> rows;

  // Going down, the copy goes after the target, clamped to bound (the length before the insert),
  // and from keeps its place. Erasing from then lands the row at insertAt - 1: from 1 to 9 with
  // bound 5 gives insertAt 5 and landing 4. Going up or staying, the copy goes at the target (0
  // when below 1), which pushes the old row to from + 1.
  void moveRow(std::size_t from, std::ptrdiff_t to, std::size_t bound) {
    std::size_t insertAt = 0, old = 0;
    if (static_cast<std::ptrdiff_t>(from) < to) {
      insertAt = std::min(static_cast<std::size_t>(to) + 1, bound);
      old = from;
    } else {
      insertAt = to < 1 ? 0 : static_cast<std::size_t>(to);
      old = from + 1;
    }
    // Only Index and the four texts come over. checked stays as a fresh IndexItem has it, which
    // the tests expect to be unchecked.
    IndexItem copy;
    copy.Index = rows[from].Index;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(insertAt), copy);
    IndexItem& created = rows[insertAt];
    created.OldName = rows[old].OldName;
    created.Preview = rows[old].Preview;
    created.Result = rows[old].Result;
    created.SourcePath = rows[old].SourcePath;
    created.selected = true;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(old));
  }

  // Moved rows land at or above i, so the rows after i keep their indexes and the loop carries on.
  // Each selected row targets n - step.
  void moveSelectedUp(std::ptrdiff_t step) {
    const std::size_t count = rows.size();
    std::ptrdiff_t n = 0;
    for (std::size_t i = 0; i < count; ++i, ++n) {
      if (!rows[i].selected) continue;
      const std::ptrdiff_t t = n - step;
      moveRow(i, t, count);
      // After a clamp to the top, n restarts at step, so later targets count from the clamped row.
      // In Rows5And8MoveTop with step 110, row 5 clamps to 0, and row 8 reaches n = 113 and
      // targets 3.
      if (t < 1) n = step;
    }
  }

  // Walks from the bottom, so the rows a move shifts up have already been handled. floor is the
  // lowest free row: a row whose step would pass it is stacked there and floor rises by one. For
  // rows 6 and 9 of 10 moved by 3, row 9 stays at 9, then row 6 goes to 8.
  void moveSelectedDown(std::ptrdiff_t step) {
    const std::size_t count = rows.size();
    std::ptrdiff_t floor = static_cast<std::ptrdiff_t>(count) - 1;
    for (std::ptrdiff_t i = floor; i >= 0; --i) {
      if (!rows[static_cast<std::size_t>(i)].selected) continue;
      if (i + step <= floor) {
        moveRow(static_cast<std::size_t>(i), i + step, count);
      } else {
        moveRow(static_cast<std::size_t>(i), floor, count);
        --floor;
      }
    }
  }
};

// Mirrors the list from its notifications alone, so a wrong range or
// permutation shows up as a difference.
class Mirror : public IndexListObserver {
 public:
  // Starts from a copy of the list's rows. The destructor unregisters from list_, so the Mirror
  // must be destroyed before the list.
  explicit Mirror(IndexList& list) : list_(list), rows_(list.rows()) { list_.addObserver(this); }
  ~Mirror() override { list_.removeObserver(this); }
  const std::vector<IndexItem>& rows() const { return rows_; }
  std::ptrdiff_t scrolled = 0;

 private:
  // Reads the new rows from the list itself, so it relies on the notice coming after the list
  // holds them. The range first..last is inclusive.
  void rowsInserted(std::size_t first, std::size_t last) override {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(first), list_.rows().begin() + static_cast<std::ptrdiff_t>(first),
                 list_.rows().begin() + static_cast<std::ptrdiff_t>(last) + 1);
  }
  void rowsRemoved(std::size_t first, std::size_t last) override {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(first), rows_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  }
  void rowsChanged(std::size_t first, std::size_t last) override {
    for (std::size_t r = first; r <= last; ++r) rows_[r] = list_.row(r);
  }
  // newRowOf[old] is where the row at old ends up. A wrong permutation leaves rows out of place,
  // which the comparison catches.
  void rowsReordered(std::span<const std::size_t> newRowOf) override {
    std::vector<IndexItem> next(rows_.size());
    for (std::size_t old = 0; old < rows_.size(); ++old) next[newRowOf[old]] = rows_[old];
    rows_ = std::move(next);
  }
  void reset() override { rows_ = list_.rows(); }
  // Adds up every requested scroll, so a test can check the total.
  void scrollRequested(std::ptrdiff_t rows) override { scrolled += rows; }

  IndexList& list_;
  std::vector<IndexItem> rows_;
};

// Holds the compared fields with a defaulted ==, so EXPECT_EQ can compare whole row lists field by
// field.
struct Row {
  Text Index;
  Text OldName, Preview, Result, SourcePath;
  bool checked, selected;
  bool operator==(const Row&) const = default;
};

std::vector<Row> view(const std::vector<IndexItem>& rows) {
  std::vector<Row> out;
  for (const IndexItem& r : rows)
    out.push_back({r.Index, r.OldName, r.Preview, r.Result, r.SourcePath, r.checked, r.selected});
  return out;
}

// Gives just the Index texts in UTF-8, for expectations about order alone.
std::vector<std::string> order(const std::vector<IndexItem>& rows) {
  std::vector<std::string> out;
  for (const IndexItem& r : rows) out.push_back(toUtf8(r.Index));
  return out;
}

std::vector<std::size_t> selectedPositions(const IndexList& list) {
  std::vector<std::size_t> out;
  for (std::size_t r = 0; r < list.size(); ++r)
    if (list.row(r).selected) out.push_back(r);
  return out;
}

enum class Direction { Up, Down };

struct MoveCase {
  const char* name;
  std::size_t count;
  std::vector<std::size_t> selected;
  Direction direction;
  std::ptrdiff_t step;  // negative: the list's row count + 100 (Move Top / Move Bottom)
  std::vector<std::size_t> landed;  // positions of the selected rows afterwards, in their order
};

TEST(IndexListMoves, NamedCases) {
  const MoveCase cases[] = {
      {"FirstRowUpStays", 5, {0}, Direction::Up, 1, {0}},
      {"LastRowDownStays", 5, {4}, Direction::Down, 1, {4}},
      {"Rows1And3UpBy3", 6, {1, 3}, Direction::Up, 3, {0, 2}},
      {"LastTwoDownBy1Stay", 6, {4, 5}, Direction::Down, 1, {4, 5}},
      {"Rows6And9Of10DownBy3", 10, {6, 9}, Direction::Down, 3, {8, 9}},
      {"Rows5And8MoveTop", 10, {5, 8}, Direction::Up, -1, {0, 3}},
      {"MoveBottomStacksInOrder", 10, {0, 4, 5, 7}, Direction::Down, -1, {6, 7, 8, 9}},
      {"PlainStepUp", 10, {4, 7}, Direction::Up, 2, {2, 5}},
      {"PlainStepDown", 10, {2, 3}, Direction::Down, 4, {6, 7}},
      {"NothingSelected", 4, {}, Direction::Down, 2, {}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    IndexList list;
    list.insertRows(0, makeRows(c.count, c.selected));
    // A mark is set so the test can check that a move clears it.
    list.setMarkedRow(1);
    Mirror mirror(list);
    // A negative step in the table becomes the row count plus 100, which is longer than any
    // distance in the list.
    const std::size_t step = c.step < 0 ? list.size() + 100 : static_cast<std::size_t>(c.step);
    if (c.direction == Direction::Up)
      list.moveSelectedUp(step);
    else
      list.moveSelectedDown(step);

    EXPECT_EQ(selectedPositions(list), c.landed);
    // The k-th landed position must hold the k-th selected row, so selected rows keep their
    // relative order.
    for (std::size_t k = 0; k < c.landed.size(); ++k)
      EXPECT_EQ(list.row(c.landed[k]).Index, name(c.selected[k]));
    EXPECT_FALSE(list.markedRow().has_value());
    EXPECT_EQ(view(mirror.rows()), view(list.rows()));
    const std::ptrdiff_t signedStep = static_cast<std::ptrdiff_t>(step);
    // The list asks to scroll by the full step, negative upward, even when rows clamp or nothing
    // is selected (NothingSelected expects 2).
    EXPECT_EQ(mirror.scrolled, c.direction == Direction::Up ? -signedStep : signedStep);
  }
}

TEST(IndexListMoves, RowsAboveAndBelowKeepTheirOrder) {
  IndexList list;
  list.insertRows(0, makeRows(6, {1, 3}));
  list.moveSelectedUp(3);
  // Row 1 clamps to the top, and row 3 then targets 3 - 1 = 2. Each selected row thus swaps with
  // the row above it.
  EXPECT_EQ(order(list.rows()), (std::vector<std::string>{"1", "0", "3", "2", "4", "5"}));
}

TEST(IndexListMoves, MovedRowsComeBackUncheckedOthersKeepTheirCheck) {
  IndexList list;
  list.insertRows(0, makeRows(4, {0, 2}, /*checked=*/true));
  list.moveSelectedUp(1);  // row 0 cannot move, yet it is re-created too
  for (std::size_t r = 0; r < list.size(); ++r) {
    SCOPED_TRACE(r);
    // Selected rows are re-created unchecked while the others stay checked, so checked equals
    // !selected on every row.
    EXPECT_EQ(list.row(r).checked, !list.row(r).selected);
  }
}

TEST(IndexListMoves, MoveRowFollowsTheRules) {
  struct Case { std::size_t from; std::ptrdiff_t to; std::size_t bound; std::size_t landed; };
  const Case cases[] = {
      {1, 3, 5, 3},   // down
      {1, 9, 5, 4},   // down past the bound: last row
      {3, 1, 5, 1},   // up
      {3, -4, 5, 0},  // up past the top
      {2, 2, 5, 2},   // stays, re-created
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
    IndexList list;
    list.insertRows(0, makeRows(5, {}, /*checked=*/true));
    ReferenceWalk walk{list.rows()};
    Mirror mirror(list);
    // moveRow returns the landed position and asks for no scroll.
    EXPECT_EQ(list.moveRow(c.from, c.to, c.bound), c.landed);
    walk.moveRow(c.from, c.to, c.bound);
    EXPECT_EQ(view(list.rows()), view(walk.rows));
    EXPECT_EQ(view(mirror.rows()), view(list.rows()));
    EXPECT_EQ(mirror.scrolled, 0);
  }
}

TEST(IndexListMoves, MatchTheRowByRowWalkOnRandomLists) {
  // A fixed seed makes each failing round repeatable from the round number in the trace.
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t count = random() % 25;
    const double density = (random() % 100) / 100.0;
    std::bernoulli_distribution pick(density), check(0.5);
    std::vector<IndexItem> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back(makeItem(i, pick(random), check(random)));
    const bool up = random() % 2 == 0;
    // One round in four uses a step longer than the list. The rest use 1 to count + 3, which can
    // still pass an end.
    const std::size_t step = random() % 4 == 0 ? count + 100 : 1 + random() % (count + 3);

    IndexList list;
    list.insertRows(0, rows);
    Mirror mirror(list);
    ReferenceWalk walk{rows};
    if (up) {
      list.moveSelectedUp(step);
      walk.moveSelectedUp(static_cast<std::ptrdiff_t>(step));
    } else {
      list.moveSelectedDown(step);
      walk.moveSelectedDown(static_cast<std::ptrdiff_t>(step));
    }
    SCOPED_TRACE(testing::Message() << "round " << round << (up ? " up " : " down ") << step);
    // ASSERT stops at the first differing round rather than reporting thousands.
    ASSERT_EQ(view(list.rows()), view(walk.rows));
    ASSERT_EQ(view(mirror.rows()), view(list.rows()));
  }
}

}  // namespace
}  // namespace kavrin
