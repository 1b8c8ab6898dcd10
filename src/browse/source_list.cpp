/*
 * Holds the current folder's rows and passes each change to the registered observers, in the order
 * they were added. Replacing the rows, by a new listing or a new sort, is bracketed by
 * aboutToReset and reset, and it clears the marked row. Changing check marks or selection reports
 * the inclusive range of rows it touched.
 */
#include "browse/source_list.h"

#include <algorithm>
#include <utility>

#include "platform/sort_key.h"

namespace kavrin {

void SourceList::addObserver(SourceListObserver* observer) { observers_.push_back(observer); }

void SourceList::removeObserver(SourceListObserver* observer) {
  // Removes every copy of the pointer, so an observer that was added twice is dropped in one call.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void SourceList::setEntries(std::vector<SourceEntry> entries) {
  notify([](SourceListObserver& o) { o.aboutToReset(); });
  entries_ = std::move(entries);
  markedRow_.reset();
  notify([](SourceListObserver& o) { o.reset(); });
}

void SourceList::setChecked(std::size_t row, bool checked) {
  // row must be below size(), since the element is reached without a bounds check.
  entries_[row].checked = checked;
  notify([&](SourceListObserver& o) { o.rowsChanged(row, row); });
}

void SourceList::setSelected(std::size_t row, bool selected) {
  entries_[row].selected = selected;
  notify([&](SourceListObserver& o) { o.rowsChanged(row, row); });
}

void SourceList::setSelected(std::size_t first, std::size_t last, bool selected) {
  // An empty list, a first past the end or a reversed range changes nothing and sends no
  // notification. A last past the end is cut: first 5 and last 99 on 10 rows touch rows 5 to 9.
  if (first >= entries_.size() || last < first) return;
  last = std::min(last, entries_.size() - 1);
  for (std::size_t row = first; row <= last; ++row) entries_[row].selected = selected;
  notify([&](SourceListObserver& o) { o.rowsChanged(first, last); });
}

void SourceList::setAllChecked(bool checked) {
  // The early return keeps size() - 1 from wrapping around on an empty list.
  if (entries_.empty()) return;
  for (SourceEntry& e : entries_) e.checked = checked;
  notify([&](SourceListObserver& o) { o.rowsChanged(0, entries_.size() - 1); });
}

bool SourceList::anyChecked() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const SourceEntry& e) { return e.checked; });
}

bool SourceList::anySelected() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const SourceEntry& e) { return e.selected; });
}

void SourceList::sortByColumn(SourceColumn column) {
  // Index, and any value outside the switch, falls through to the Index text.
  const auto text = [column](const SourceEntry& e) -> const Text& {
    switch (column) {
      case SourceColumn::FileName: return e.FileName;
      case SourceColumn::Path: return e.Path;
      case SourceColumn::Index: break;
    }
    return e.Index;
  };
  if (entries_.size() > 1) {
    // Each element of order is the old row that belongs at that place. The rows are moved into a
    // fresh vector in that sequence.
    const std::vector<std::size_t> order = sortedOrder(
        entries_.size(), [&](std::size_t row) { return TextView(text(entries_[row])); }, sortDescending_);
    // The order is computed before observers hear aboutToReset, so they are told only when
    // entries_ is about to be rebuilt.
    notify([](SourceListObserver& o) { o.aboutToReset(); });
    std::vector<SourceEntry> sorted;
    sorted.reserve(entries_.size());
    for (std::size_t old : order) sorted.push_back(std::move(entries_[old]));
    entries_ = std::move(sorted);
    markedRow_.reset();
    notify([](SourceListObserver& o) { o.reset(); });
  }
  // The direction flips even when there is at most one row, so successive clicks still alternate.
  sortDescending_ = !sortDescending_;
}

}  // namespace kavrin
