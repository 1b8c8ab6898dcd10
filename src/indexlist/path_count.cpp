#include "indexlist/path_count.h"

#include <functional>

#include "platform/path.h"

namespace kavrin {

namespace {

std::uint64_t hashOf(TextView key) { return std::hash<TextView>{}(key); }

}  // namespace

std::size_t PathCount::find(TextView key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].count != 0 && !(slots_[at].hash == hash && keys_[slots_[at].key] == key)) at = (at + 1) & mask;
  return at;
}

void PathCount::grow(std::size_t capacity) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(capacity);
  for (Slot& slot : old)
    if (slot.count != 0) slots_[find(keys_[slot.key], slot.hash)] = slot;
}

void PathCount::reserve(std::size_t paths) {
  std::size_t capacity = slots_.empty() ? 16 : slots_.size();
  while (capacity < 2 * paths) capacity *= 2;
  if (capacity != slots_.size()) grow(capacity);
}

void PathCount::add(TextView path) {
  reserve(used_ + 1);
  Text key = pathKey(path);
  const std::uint64_t hash = hashOf(key);
  Slot& slot = slots_[find(key, hash)];
  if (slot.count == 0) {
    slot.hash = hash;
    slot.key = storeKey(std::move(key));
    ++used_;
  }
  ++slot.count;
}

std::uint32_t PathCount::storeKey(Text key) {
  if (freeKeys_.empty()) {
    keys_.push_back(std::move(key));
    return static_cast<std::uint32_t>(keys_.size() - 1);
  }
  const std::uint32_t index = freeKeys_.back();
  freeKeys_.pop_back();
  keys_[index] = std::move(key);
  return index;
}

// Removing from a linear-probing table leaves no marker: the slots after
// the hole move back into it unless that would put them before their home.
void PathCount::remove(TextView path) {
  if (slots_.empty()) return;
  const Text key = pathKey(path);
  std::size_t hole = find(key, hashOf(key));
  if (slots_[hole].count == 0 || --slots_[hole].count != 0) return;
  keys_[slots_[hole].key].clear();
  keys_[slots_[hole].key].shrink_to_fit();
  freeKeys_.push_back(slots_[hole].key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t next = (hole + 1) & mask; slots_[next].count != 0; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    // Distances from home, cyclic: the slot may move when the hole lies
    // between its home and where it is now.
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      slots_[next].count = 0;
      hole = next;
    }
  }
  slots_[hole].count = 0;
  --used_;
}

bool PathCount::contains(TextView path) const {
  if (slots_.empty()) return false;
  const Text key = pathKey(path);
  return slots_[find(key, hashOf(key))].count != 0;
}

void PathCount::clear() {
  std::vector<Slot>().swap(slots_);
  std::vector<Text>().swap(keys_);
  std::vector<std::uint32_t>().swap(freeKeys_);
  used_ = 0;
}

}  // namespace kavrin
