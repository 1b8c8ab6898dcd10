/*
 * Reports the rows whose key repeats an earlier key, in one pass. scanKeys walks the keys in
 * order, asks goOn before each one, and offers each position to FirstSeen; a refused position is a
 * later copy. FirstSeen keeps the first position of each distinct key in a probe table and
 * compares against the caller's keys through the span. PathKeys writes a key into its own buffer
 * only when pathKey changes the path; sourcePathKeys builds one owned key per list row.
 */
#include "indexlist/duplicate_scan.h"

#include <cstdint>

#include "indexlist/index_list.h"
#include "platform/path.h"
#include "platform/probe_table.h"

namespace kavrin {
namespace {

// The first position of each key seen, sized once for all keys. A slot
// holds the position plus one (0: free). Positions fit 32 bits: a list of
// four billion rows would not fit in memory.
template <class Key>
class FirstSeen {
 public:
  explicit FirstSeen(std::span<const Key> keys) : keys_(keys) { slots_.reserve(keys.size()); }

  // False when a key equal to keys[position] was seen before.
  bool insert(std::size_t position) {
    const TextView key = keys_[position];
    const std::uint32_t hash = probeHash(key);
    // The table answers either the slot holding an equal key or a free slot; stored positions are
    // one higher, so the lookup subtracts one.
    const std::size_t at = slots_.find(hash, [&](const Slot& slot) { return keys_[slot.position - 1] == key; });
    // A filled slot means an earlier position holds this key, so the first copy stays and this one
    // is reported.
    if (!slots_[at].isFree()) return false;
    // Storing position plus one keeps 0 free to mark an empty slot: position 0 is stored as 1.
    slots_.insert(at, {hash, static_cast<std::uint32_t>(position + 1)});
    return true;
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;
    bool isFree() const { return position == 0; }
  };

  std::span<const Key> keys_;
  ProbeTable<Slot> slots_;
};

template <class Key>
DuplicateScan scanKeys(std::span<const Key> keys, const std::function<bool()>& goOn) {
  DuplicateScan scan;
  FirstSeen<Key> seen(keys);
  for (std::size_t position = 0; position < keys.size(); ++position) {
    if (goOn && !goOn()) {
      scan.cancelled = true;
      break;
    }
    // Positions are pushed in loop order, so later comes out ascending.
    if (!seen.insert(position)) scan.later.push_back(position);
  }
  return scan;
}

}  // namespace

DuplicateScan scanDuplicates(std::span<const Text> keys, const std::function<bool()>& goOn) {
  return scanKeys(keys, goOn);
}

DuplicateScan scanDuplicates(std::span<const TextView> keys, const std::function<bool()>& goOn) {
  return scanKeys(keys, goOn);
}

void PathKeys::reserve(std::size_t count) { added_.reserve(count); }

void PathKeys::add(TextView path) {
  const std::size_t offset = chars_.size();
  appendPathKey(chars_, path);
  // When pathKey leaves the path as it is, the text just written is dropped and the path's own
  // view is kept, so chars_ does not grow.
  if (TextView(chars_).substr(offset) == path) {
    chars_.resize(offset);
    added_.push_back({path});
  } else {
    // An offset and a length are kept instead of a view, because later appends may move chars_ and
    // invalidate views into it.
    added_.push_back({TextView(), offset, chars_.size() - offset});
  }
}

std::span<const TextView> PathKeys::keys() {
  // Views are rebuilt on each call, since chars_ may have moved since the last one.
  views_.clear();
  views_.reserve(added_.size());
  for (const Key& key : added_)
    views_.push_back(key.path.data() != nullptr ? key.path : TextView(chars_).substr(key.offset, key.length));
  return views_;
}

std::vector<Text> sourcePathKeys(const IndexList& list) {
  std::vector<Text> keys;
  keys.reserve(list.size());
  for (const IndexItem& row : list.rows()) keys.push_back(pathKey(row.SourcePath));
  return keys;
}

}  // namespace kavrin
