/*
 * Grows and fills the slot table behind the name look-ups.
 */
#include "persistence/name_table.h"

#include <algorithm>

namespace kavrin {

void NameTable::reserveOneMore() {
  // Stays at most half full: with 8 slots the fifth name doubles them to 16, and a never-matching
  // finder re-places each old slot.
  if (2 * (used_ + 1) <= slots_.size()) return;
  std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.section != kFree) slots_[find(slot.hash, [](const Slot&) { return false; })] = slot;
}

void NameTable::insert(std::size_t at, const Slot& slot) {
  slots_[at] = slot;
  ++used_;
}

}  // namespace kavrin
