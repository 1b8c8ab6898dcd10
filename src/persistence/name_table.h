#pragma once
// Places of names by the hash of their folded spelling: open addressing with
// linear probing. A slot keeps the hash, so the table grows without reading
// a name again, and it holds no text: 12 bytes per slot at most half full,
// with no allocation per name. What a slot's two numbers mean is the
// owner's (a section and a key in it, say); the owner also tells, by a
// matcher, whether a slot's name is the one looked for.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavrin {

class NameTable {
 public:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t section = kFree;  // kFree in a free slot
    std::uint32_t entry = 0;
  };
  // The slot of this hash that matches(slot) accepts, or the free slot
  // where such a name would go. The table must not be empty.
  template <class Matches>
  std::size_t find(std::uint32_t hash, Matches matches) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].section != kFree && !(slots_[at].hash == hash && matches(slots_[at]))) at = (at + 1) & mask;
    return at;
  }
  bool empty() const { return slots_.empty(); }
  std::size_t size() const { return used_; }
  const Slot& operator[](std::size_t at) const { return slots_[at]; }
  // Makes room for one more, before the find() whose free slot gets filled.
  void reserveOneMore();
  void insert(std::size_t at, const Slot& slot);

 private:
  std::vector<Slot> slots_;  // size 0 or a power of two
  std::size_t used_ = 0;
};

}  // namespace kavrin
