#pragma once
// Places of names by the hash of their folded spelling. A slot holds no
// text: 12 bytes per slot at most half full, with no allocation per name.
// What a slot's two numbers mean is the owner's (a section and a key in it,
// say); the owner also tells, by a matcher, whether a slot's name is the one
// looked for.

#include <cstddef>
#include <cstdint>

#include "platform/probe_table.h"

namespace kavrin {

struct NameSlot {
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  std::uint32_t hash = 0;
  std::uint32_t section = kFree;  // kFree in a free slot
  std::uint32_t entry = 0;
  bool isFree() const { return section == kFree; }
};

class NameTable : public ProbeTable<NameSlot> {
 public:
  using Slot = NameSlot;
  static constexpr std::uint32_t kFree = NameSlot::kFree;
  // Makes room for one more, before the find() whose free slot gets filled.
  void reserveOneMore() { reserve(size() + 1); }
};

}  // namespace kavrin
