#pragma once
// The source list: the entries of the current folder that can be added to
// the index list, with their check marks, selection and the marked entry.
// Window thread only. Views learn of changes through SourceListObserver.

#include <cstddef>
#include <optional>
#include <vector>

#include "browse/source_entry.h"

namespace kavrin {

enum class SourceColumn { Index = 0, FileName = 1, Path = 2 };

// What a SourceList tells its views, on the window thread, from inside the
// change. A new listing or a new order comes as a reset pair; a change of
// check marks or selection names the inclusive row range it touched.
class SourceListObserver {
 public:
  virtual ~SourceListObserver() = default;
  virtual void aboutToReset() {}
  virtual void reset() {}
  virtual void rowsChanged(std::size_t /*first*/, std::size_t /*last*/) {}
};

class SourceList {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const SourceEntry& entry(std::size_t row) const { return entries_[row]; }
  const std::vector<SourceEntry>& entries() const { return entries_; }

  void addObserver(SourceListObserver* observer);
  void removeObserver(SourceListObserver* observer);

  // Replaces every entry (a new listing); nothing is marked afterwards.
  void setEntries(std::vector<SourceEntry> entries);

  std::optional<std::size_t> markedRow() const { return markedRow_; }
  void setMarkedRow(std::optional<std::size_t> row) { markedRow_ = row; }

  void setChecked(std::size_t row, bool checked);
  void setSelected(std::size_t row, bool selected);
  // Rows first to last (inclusive, cut at the end of the list) with one
  // notification: a view's range selection over a million rows.
  void setSelected(std::size_t first, std::size_t last, bool selected);
  void setAllChecked(bool checked);

  bool anyChecked() const;
  bool anySelected() const;

  // Orders the rows by the column's text (see platform/sort_key.h),
  // descending while sortDescending() is true, then flips that flag: clicks
  // on any column alternate the direction. The marked row is dropped, as
  // its position no longer names the same entry.
  void sortByColumn(SourceColumn column);
  bool sortDescending() const { return sortDescending_; }

 private:
  template <typename Call>
  void notify(Call call) {
    for (SourceListObserver* observer : observers_) call(*observer);
  }

  std::vector<SourceEntry> entries_;
  std::optional<std::size_t> markedRow_;
  bool sortDescending_ = true;
  std::vector<SourceListObserver*> observers_;
};

}  // namespace kavrin
