/*
 * Carries out the index list's edits. Each change that adds, removes or moves rows, or sets a
 * source or text, raises revision_, and is announced to the observers before and after. When
 * pathsCounted_ is set, each change also keeps the source-path count paths_ in step. A list filled
 * while empty leaves the count unbuilt until containsSourcePath first asks, and countPaths then
 * counts every row.
 */
#include "indexlist/index_list.h"

#include <algorithm>
#include <iterator>

#include "platform/path.h"

namespace kavrin {

namespace {

// Counts the rows' source paths beside the counted ones, making room for
// their texts as the first and last rows suggest: reading every row for
// their exact length would cost a trip to memory per row.
void countEach(PathCount& paths, std::size_t counted, const std::vector<IndexItem>& rows) {
  if (rows.empty()) return;
  // The texts are estimated from the average of the first and last lengths, rounded up, times the
  // row count: lengths 10 and 13 with 100 rows give 25 / 2 = 12 chars, so 1200.
  const std::size_t chars = (rows.front().SourcePath.size() + rows.back().SourcePath.size() + 2) / 2 * rows.size();
  // Room is made for the paths already counted plus these rows, so an insert into a counted list
  // keeps its count.
  paths.reserve(counted + rows.size(), chars);
  paths.addEach(rows.size(), [&](std::size_t i) { return TextView(rows[i].SourcePath); });
}

}  // namespace

bool IndexList::containsSourcePath(TextView path) const {
  if (!pathsCounted_) countPaths();
  return paths_.contains(path);
}

void IndexList::countPaths() const {
  // The count is emptied first, because countEach adds beside what is already counted (here none).
  paths_.clear();
  countEach(paths_, 0, rows_);
  pathsCounted_ = true;
}

void IndexList::addObserver(IndexListObserver* observer) { observers_.push_back(observer); }

void IndexList::removeObserver(IndexListObserver* observer) {
  // The erase-remove idiom drops every registration of this observer, not just the first.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void IndexList::setUndoAvailable(bool available) {
  if (available == undoAvailable_) return;
  undoAvailable_ = available;
  notify([&](IndexListObserver& o) { o.undoAvailabilityChanged(available); });
}

std::size_t IndexList::insertRow(std::size_t position, IndexItem item) {
  std::vector<IndexItem> one;
  one.push_back(std::move(item));
  return insertRows(position, std::move(one));
}

std::size_t IndexList::insertRows(std::size_t position, std::vector<IndexItem> items) {
  position = std::min(position, rows_.size());
  if (items.empty()) return position;
  const std::size_t count = items.size();
  // last is inclusive and items is not empty here: 2 rows inserted at 3 give last 4.
  const std::size_t last = position + count - 1;
  ++revision_;
  notify([&](IndexListObserver& o) { o.rowsAboutToBeInserted(position, last); });
  if (rows_.empty()) {
    // The old count was of an empty list, so it is dropped and left unbuilt until it is asked for.
    rows_.swap(items);  // a list filled at once takes the rows as they were built
    paths_.clear();
    pathsCounted_ = false;
  } else {
    // The new paths are counted only when a count exists; an unbuilt one will read them later.
    if (pathsCounted_) countEach(paths_, rows_.size(), items);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position),
                 std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  // A marked row at or after the insert point moves down with its row: marked 5, with 2 rows
  // inserted at 3, becomes 7.
  if (markedRow_ && *markedRow_ >= position) *markedRow_ += count;
  notify([&](IndexListObserver& o) { o.rowsInserted(position, last); });
  return position;
}

void IndexList::setText(std::size_t row, IndexColumn column, Text text) {
  if (row >= rows_.size()) return;
  Text& field = rows_[row].text(column);
  // Result edits leave the revision alone; every other column raises it, even when the text is
  // unchanged.
  if (column != IndexColumn::Result) ++revision_;
  if (column == IndexColumn::SourcePath && pathsCounted_) {
    // field still holds the old path here, so the count swaps the old path for the new one before
    // the overwrite.
    paths_.remove(field);
    paths_.add(text);
  }
  field = std::move(text);
  notify([&](IndexListObserver& o) { o.rowsChanged(row, row); });
}

void IndexList::setChecked(std::size_t row, bool checked) {
  if (row >= rows_.size() || rows_[row].checked == checked) return;
  rows_[row].checked = checked;
  notify([&](IndexListObserver& o) { o.rowsChanged(row, row); });
}

void IndexList::setSelected(std::size_t row, bool selected) {
  if (row >= rows_.size() || rows_[row].selected == selected) return;
  rows_[row].selected = selected;
  notify([&](IndexListObserver& o) { o.rowsChanged(row, row); });
}

void IndexList::setAllChecked(bool checked) {
  // The early return keeps rows_.size() - 1 from wrapping around on an empty list.
  if (rows_.empty()) return;
  for (IndexItem& item : rows_) item.checked = checked;
  notify([&](IndexListObserver& o) { o.rowsChanged(0, rows_.size() - 1); });
}

void IndexList::setAllSelected(bool selected) {
  if (rows_.empty()) return;
  for (IndexItem& item : rows_) item.selected = selected;
  notify([&](IndexListObserver& o) { o.rowsChanged(0, rows_.size() - 1); });
}

void IndexList::editRows(std::size_t first, std::size_t last,
                         const std::function<void(IndexItem&)>& edit) {
  if (rows_.empty() || first >= rows_.size()) return;
  // last is clamped to the final row; a first beyond the clamped last edits nothing.
  last = std::min(last, rows_.size() - 1);
  if (first > last) return;
  // before and oldNameBefore are compared after edit to tell which rows changed the fields that
  // the revision and the path count follow.
  Text before;  // reused, so unchanged texts cost no allocation
  Text oldNameBefore;
  for (std::size_t row = first; row <= last; ++row) {
    IndexItem& item = rows_[row];
    before.assign(item.SourcePath);
    oldNameBefore.assign(item.OldName);
    edit(item);
    if (item.SourcePath != before) {
      if (pathsCounted_) {
        paths_.remove(before);
        paths_.add(item.SourcePath);
      }
      ++revision_;
    }
    if (item.OldName != oldNameBefore) ++revision_;
  }
  notify([&](IndexListObserver& o) { o.rowsChanged(first, last); });
}

void IndexList::editResultColumns(const std::function<void(std::span<IndexItem>)>& edit) {
  if (rows_.empty()) return;
  // Nothing here updates the revision or the path count, so edit must leave SourcePath and OldName
  // as they are.
  edit(rows_);
  notify([&](IndexListObserver& o) { o.rowsChanged(0, rows_.size() - 1); });
}

void IndexList::removeRows(const std::vector<std::size_t>& positions) {
  if (positions.empty()) return;
  const std::size_t first = positions.front();
  const std::size_t last = positions.back();
  // A contiguous block is reported as a removal, rows that lie apart as a
  // reset, as the other removals do.
  const bool block = last - first + 1 == positions.size();
  ++revision_;
  if (block)
    notify([&](IndexListObserver& o) { o.rowsAboutToBeRemoved(first, last); });
  else
    notify([](IndexListObserver& o) { o.aboutToReset(); });
  // A marked row above first keeps its place; otherwise it is cleared unless the loop finds it
  // among the kept rows.
  std::optional<std::size_t> marked = markedRow_ && *markedRow_ < first ? markedRow_ : std::nullopt;
  std::size_t kept = first;
  auto next = positions.begin();
  // Rows above first stay where they are; from first on, each surviving row is shifted down to the
  // next kept slot.
  for (std::size_t row = first; row < rows_.size(); ++row) {
    if (next != positions.end() && *next == row) {
      if (pathsCounted_) paths_.remove(rows_[row].SourcePath);
      ++next;
      continue;
    }
    // markedRow_ still holds the old index here, so the mark follows its row to its new slot; if
    // the marked row was removed, the mark stays cleared.
    if (markedRow_ == row) marked = kept;
    if (kept != row) rows_[kept] = std::move(rows_[row]);
    ++kept;
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
  markedRow_ = marked;
  if (block)
    notify([&](IndexListObserver& o) { o.rowsRemoved(first, last); });
  else
    notify([](IndexListObserver& o) { o.reset(); });
  afterRemoval();
}

void IndexList::clearAll() {
  setUndoAvailable(false);
  testErrorCount_ = 0;
  ++revision_;
  notify([](IndexListObserver& o) { o.aboutToReset(); });
  // Swapping with a temporary releases the storage as well, which clear() would keep.
  std::vector<IndexItem>().swap(rows_);
  paths_.clear();
  // An empty list's count is complete, so it is marked as built.
  pathsCounted_ = true;
  markedRow_.reset();
  notify([](IndexListObserver& o) { o.reset(); });
}

void IndexList::giveUpUndo(const std::function<bool(const IndexItem&)>& renamed) {
  if (!undoAvailable_) return;
  if (!rows_.empty()) {
    // The edit goes through editRows so that the path count and the revision follow the new
    // SourcePath and OldName.
    editRows(0, rows_.size() - 1, [&](IndexItem& item) {
      if (!renamed(item)) return;
      // The path becomes the row's folder part followed by Preview, and OldName becomes Preview,
      // so the row names the renamed file.
      Text path = folderPrefix(item.SourcePath);
      path += item.Preview;
      item.OldName = item.Preview;
      item.SourcePath = std::move(path);
    });
  }
  setUndoAvailable(false);
}

}  // namespace kavrin
