// The edits of IndexList that reorder or drop many rows at once: the moves,
// the sort and the removals. Each computes the outcome first and then
// touches every row once, so its time grows linearly with the list (the
// sort's key comparison aside).

#include <algorithm>

#include "indexlist/index_list.h"
#include "indexlist/selection_moves.h"
#include "platform/sort_key.h"

namespace kavrin {

namespace {

// rows[j] becomes the old rows[order[j]], following the permutation's
// cycles in place: a new row vector per reorder would cost a fresh, page-
// faulting allocation of the whole list every time on large lists.
void permute(std::vector<IndexItem>& rows, const std::vector<std::size_t>& order) {
  std::vector<bool> placed(rows.size(), false);
  for (std::size_t start = 0; start < rows.size(); ++start) {
    if (placed[start] || order[start] == start) continue;
    IndexItem first = std::move(rows[start]);
    std::size_t at = start;
    while (order[at] != start) {
      rows[at] = std::move(rows[order[at]]);
      placed[at] = true;
      at = order[at];
    }
    rows[at] = std::move(first);
    placed[at] = true;
  }
}

}  // namespace

std::vector<std::size_t> IndexList::selectedRows() const {
  std::vector<std::size_t> selected;
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (rows_[row].selected) selected.push_back(row);
  return selected;
}

// order[newPosition] = old position. The marked row follows its row.
void IndexList::reorder(const std::vector<std::size_t>& order) {
  std::vector<std::size_t> newRowOf(order.size());
  for (std::size_t position = 0; position < order.size(); ++position) newRowOf[order[position]] = position;
  ++revision_;
  notify([](IndexListObserver& o) { o.rowsAboutToBeReordered(); });
  permute(rows_, order);
  if (markedRow_ && *markedRow_ < newRowOf.size()) markedRow_ = newRowOf[*markedRow_];
  notify([&](IndexListObserver& o) { o.rowsReordered(newRowOf); });
}

// Rows from[k] go to to[k] (both ascending). A moved row is re-created: it
// ends up selected and loses its check mark, even when it stays where it was.
void IndexList::moveRows(const std::vector<std::size_t>& from, const std::vector<std::size_t>& to) {
  if (from.empty()) return;
  if (from != to) reorder(orderWithRowsAt(rows_.size(), from, to));
  for (std::size_t row : to) {
    rows_[row].selected = true;
    rows_[row].checked = false;
  }
  const std::size_t first = std::min(from.front(), to.front());
  const std::size_t last = std::max(from.back(), to.back());
  notify([&](IndexListObserver& o) { o.rowsChanged(first, last); });
}

std::size_t IndexList::moveRow(std::size_t from, std::ptrdiff_t to, std::size_t bound) {
  if (from >= rows_.size()) return from;
  // The copy goes in at insertAt; the old row is then dropped from above or
  // below it.
  std::size_t insertAt = 0;
  if (to > static_cast<std::ptrdiff_t>(from))
    insertAt = std::min({static_cast<std::size_t>(to) + 1, bound, rows_.size()});
  else if (to >= 1)
    insertAt = static_cast<std::size_t>(to);
  const std::size_t landed = insertAt > from ? insertAt - 1 : insertAt;
  moveRows({from}, {landed});
  return landed;
}

void IndexList::moveSelectedUp(std::size_t step) {
  markedRow_.reset();
  const std::vector<std::size_t> selected = selectedRows();
  moveRows(selected, upwardTargets(selected, step));
  notify([&](IndexListObserver& o) { o.scrollRequested(-static_cast<std::ptrdiff_t>(step)); });
}

void IndexList::moveSelectedDown(std::size_t step) {
  markedRow_.reset();
  const std::vector<std::size_t> selected = selectedRows();
  moveRows(selected, downwardTargets(selected, rows_.size(), step));
  notify([&](IndexListObserver& o) { o.scrollRequested(static_cast<std::ptrdiff_t>(step)); });
}

void IndexList::sortByColumn(IndexColumn column) {
  if (rows_.size() > 1)
    reorder(sortedOrder(
        rows_.size(), [&](std::size_t row) { return TextView(rows_[row].text(column)); }, sortDescending_));
  sortDescending_ = !sortDescending_;
}

// One contiguous block is reported as a removal, rows that lie apart as a
// reset: the rows are compacted in one pass, so there is no moment at which
// only some of the blocks are gone.
bool IndexList::removeFlagged(bool IndexItem::*flag) {
  std::size_t first = rows_.size(), last = 0, blocks = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (!(rows_[row].*flag)) continue;
    if (row == 0 || !(rows_[row - 1].*flag)) ++blocks;
    first = std::min(first, row);
    last = row;
  }
  if (blocks == 0) return false;
  ++revision_;
  if (blocks == 1)
    notify([&](IndexListObserver& o) { o.rowsAboutToBeRemoved(first, last); });
  else
    notify([](IndexListObserver& o) { o.aboutToReset(); });
  std::size_t kept = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].*flag) {
      if (pathsCounted_) paths_.remove(rows_[row].SourcePath);
    } else {
      if (kept != row) rows_[kept] = std::move(rows_[row]);
      ++kept;
    }
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
  markedRow_.reset();
  if (blocks == 1)
    notify([&](IndexListObserver& o) { o.rowsRemoved(first, last); });
  else
    notify([](IndexListObserver& o) { o.reset(); });
  return true;
}

void IndexList::afterRemoval() {
  if (!rows_.empty()) return;
  setUndoAvailable(false);
  testErrorCount_ = 0;
}

void IndexList::removeSelected() {
  // The selected rows are the ones that go, so no row stays selected.
  if (removeFlagged(&IndexItem::selected)) afterRemoval();
}

bool IndexList::removeChecked() {
  if (std::none_of(rows_.begin(), rows_.end(), [](const IndexItem& item) { return item.checked; })) return false;
  setAllSelected(false);
  markedRow_.reset();
  removeFlagged(&IndexItem::checked);
  afterRemoval();
  return true;
}

}  // namespace kavrin
