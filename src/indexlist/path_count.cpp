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
  while (slots_[at].count != 0 && !(slots_[at].hash == hash && keyText(slots_[at].key) == key)) at = (at + 1) & mask;
  return at;
}

void PathCount::grow(std::size_t capacity) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(capacity);
  for (Slot& slot : old)
    if (slot.count != 0) slots_[find(keyText(slot.key), slot.hash)] = slot;
}

void PathCount::reserve(std::size_t paths, std::size_t chars) {
  chars_.reserve(chars_.size() + chars);
  std::size_t capacity = slots_.empty() ? 16 : slots_.size();
  while (capacity < 2 * paths) capacity *= 2;
  if (capacity != slots_.size()) grow(capacity);
}

void PathCount::add(TextView path) {
  reserve(used_ + 1);
  // The key is written where it would stay and taken back when it is known.
  const std::size_t offset = chars_.size();
  appendPathKey(chars_, path);
  const Key written{offset, chars_.size() - offset};
  const std::size_t before = used_;
  count(written, hashOf(TextView(chars_).substr(offset)));
  if (used_ == before) chars_.resize(offset);
}

void PathCount::addEach(std::size_t n, const std::function<TextView(std::size_t)>& pathAt) {
  reserve(used_ + n);
  for (std::size_t i = 0; i < n; ++i) add(pathAt(i));
}

void PathCount::count(const Key& written, std::uint64_t hash) {
  Slot& slot = slots_[find(TextView(chars_).substr(written.offset, written.length), hash)];
  if (slot.count == 0) {
    slot.hash = hash;
    slot.key = storeKey(written);
    ++used_;
  }
  ++slot.count;
}

std::uint32_t PathCount::storeKey(Key key) {
  if (freeKeys_.empty()) {
    keys_.push_back(key);
    return static_cast<std::uint32_t>(keys_.size() - 1);
  }
  const std::uint32_t index = freeKeys_.back();
  freeKeys_.pop_back();
  keys_[index] = key;
  return index;
}

// The live keys' texts moved together, in slot order.
void PathCount::compact() {
  Text chars;
  chars.reserve(chars_.size() - deadChars_);
  for (const Slot& slot : slots_) {
    if (slot.count == 0) continue;
    Key& key = keys_[slot.key];
    const std::size_t offset = chars.size();
    chars.append(keyText(slot.key));
    key.offset = offset;
  }
  chars_.swap(chars);
  deadChars_ = 0;
}

// Removing from a linear-probing table leaves no marker: the slots after
// the hole move back into it unless that would put them before their home.
void PathCount::remove(TextView path) {
  if (slots_.empty()) return;
  const Text key = pathKey(path);
  std::size_t hole = find(key, hashOf(key));
  if (slots_[hole].count == 0 || --slots_[hole].count != 0) return;
  deadChars_ += keys_[slots_[hole].key].length;
  keys_[slots_[hole].key] = Key();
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
  if (deadChars_ > 4096 && 2 * deadChars_ > chars_.size()) compact();
}

bool PathCount::contains(TextView path) const {
  if (slots_.empty()) return false;
  const Text key = pathKey(path);
  return slots_[find(key, hashOf(key))].count != 0;
}

void PathCount::clear() {
  std::vector<Slot>().swap(slots_);
  std::vector<Key>().swap(keys_);
  Text().swap(chars_);
  deadChars_ = 0;
  std::vector<std::uint32_t>().swap(freeKeys_);
  used_ = 0;
}

}  // namespace kavrin
