#include "browse/source_list.h"

#include <algorithm>
#include <utility>

namespace kavrin {

void SourceList::setEntries(std::vector<SourceEntry> entries) {
  entries_ = std::move(entries);
  markedRow_.reset();
}

bool SourceList::anyChecked() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const SourceEntry& e) { return e.checked; });
}

bool SourceList::anySelected() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const SourceEntry& e) { return e.selected; });
}

}  // namespace kavrin
