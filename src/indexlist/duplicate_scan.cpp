#include "indexlist/duplicate_scan.h"

#include <bit>
#include <cstdint>

#include "indexlist/index_list.h"
#include "platform/path.h"

namespace kavrin {
namespace {

// The first position of each key seen. Open addressing with linear probing,
// sized once for all keys and at most half full. A slot holds the position
// plus one (0: free) and a part of the key's hash, so a probe reads the key's
// text only when the hash part matches. Positions fit 32 bits: a list of
// four billion rows would not fit in memory.
class FirstSeen {
 public:
  explicit FirstSeen(std::span<const Text> keys) : keys_(keys), slots_(std::bit_ceil(2 * keys.size() + 2)) {}

  // False when an equal key was seen before.
  bool insert(std::size_t position) {
    const TextView key = keys_[position];
    const std::uint64_t hash = std::hash<TextView>{}(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.position == 0) {
        slot = {static_cast<std::uint32_t>(position + 1), tag};
        return true;
      }
      if (slot.tag == tag && keys_[slot.position - 1] == key) return false;
    }
  }

 private:
  struct Slot {
    std::uint32_t position = 0;
    std::uint32_t tag = 0;
  };

  std::span<const Text> keys_;
  std::vector<Slot> slots_;
};

}  // namespace

DuplicateScan scanDuplicates(std::span<const Text> keys, const std::function<bool()>& goOn) {
  DuplicateScan scan;
  FirstSeen seen(keys);
  for (std::size_t position = 0; position < keys.size(); ++position) {
    if (goOn && !goOn()) {
      scan.cancelled = true;
      break;
    }
    if (!seen.insert(position)) scan.later.push_back(position);
  }
  return scan;
}

std::vector<Text> sourcePathKeys(const IndexList& list) {
  std::vector<Text> keys;
  keys.reserve(list.size());
  for (const IndexItem& row : list.rows()) keys.push_back(pathKey(row.SourcePath));
  return keys;
}

}  // namespace kavrin
