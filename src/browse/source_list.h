#pragma once
// The source list: the entries of the current folder that can be added to
// the index list, with their check marks, selection and the marked entry.
// Window thread only.

#include <cstddef>
#include <optional>
#include <vector>

#include "browse/source_entry.h"

namespace kavrin {

class SourceList {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const SourceEntry& entry(std::size_t row) const { return entries_[row]; }
  const std::vector<SourceEntry>& entries() const { return entries_; }

  // Replaces every entry (a new listing); nothing is marked afterwards.
  void setEntries(std::vector<SourceEntry> entries);

  std::optional<std::size_t> markedRow() const { return markedRow_; }
  void setMarkedRow(std::optional<std::size_t> row) { markedRow_ = row; }

  void setChecked(std::size_t row, bool checked) { entries_[row].checked = checked; }
  void setSelected(std::size_t row, bool selected) { entries_[row].selected = selected; }

  bool anyChecked() const;
  bool anySelected() const;

 private:
  std::vector<SourceEntry> entries_;
  std::optional<std::size_t> markedRow_;
};

}  // namespace kavrin
