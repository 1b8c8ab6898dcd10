#pragma once
// The one hash table the core uses where a list of a million rows asks it
// once per row: open addressing with linear probing over small slots that
// hold no text. A look-up touches one slot and, when the slot's hash
// matches, the key it stands for; a node-based map would cost two or three
// more trips to memory per look-up.
//
// The owner keeps the keys (usually one after another in one buffer, so a
// key costs no allocation of its own) and says, with a matcher, whether a
// slot stands for the key looked for. A Slot has a member `hash` (32 bits of
// its key's hash) and isFree(), true for a value-initialised Slot.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/text.h"

namespace kavrin {

// The 32 bits of a text's hash that a slot keeps.
inline std::uint32_t probeHash(TextView key) { return static_cast<std::uint32_t>(std::hash<TextView>{}(key)); }

template <class Slot>
class ProbeTable {
 public:
  // The slot with this hash that matches(slot) accepts, or the free slot
  // where such a key would go. The table must have room (see reserve()).
  template <class Matches>
  std::size_t find(std::uint32_t hash, Matches matches) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (!slots_[at].isFree() && !(slots_[at].hash == hash && matches(slots_[at]))) at = (at + 1) & mask;
    return at;
  }

  // Room for this many slots in use, the table staying at most half full.
  void reserve(std::size_t used) {
    std::size_t capacity = std::max<std::size_t>(16, slots_.size());
    while (capacity < 2 * used) capacity *= 2;
    if (capacity == slots_.size()) return;
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (!slot.isFree()) slots_[find(slot.hash, [](const Slot&) { return false; })] = slot;
  }

  // Fills the free slot that find() answered.
  void insert(std::size_t at, const Slot& slot) {
    slots_[at] = slot;
    ++used_;
  }

  // Linear probing leaves no marker where a slot is freed: the slots after
  // the hole move back into it unless that would put one before its home.
  void erase(std::size_t hole) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; !slots_[next].isFree(); next = (next + 1) & mask) {
      const std::size_t home = slots_[next].hash & mask;
      // Distances from home, cyclic: the slot may move when the hole lies
      // between its home and where it is now.
      if (((next - home) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = Slot();
    --used_;
  }

  Slot& operator[](std::size_t at) { return slots_[at]; }
  const Slot& operator[](std::size_t at) const { return slots_[at]; }
  bool empty() const { return slots_.empty(); }
  std::size_t size() const { return used_; }
  // Every slot, free ones too.
  const std::vector<Slot>& everySlot() const { return slots_; }
  // Gives the memory back.
  void clear() {
    std::vector<Slot>().swap(slots_);
    used_ = 0;
  }

 private:
  std::vector<Slot> slots_;  // size 0 or a power of two, at most half full
  std::size_t used_ = 0;
};

}  // namespace kavrin
