/*
 * Counts rows per path in a ProbeTable of slots that index keys_, whose entries locate texts in
 * the shared buffer chars_. add writes the key before looking it up and keeps the text only for a
 * new slot. remove counts down and, at zero, frees the slot and hands its keys_ entry to
 * freeKeys_. compact rewrites the live texts and their offsets.
 */
#include "indexlist/path_count.h"

#include <functional>

#include "platform/path.h"

namespace kavrin {

std::size_t PathCount::find(TextView key, std::uint32_t hash) const {
  return slots_.find(hash, [&](const Slot& slot) { return keyText(slot.key) == key; });
}

void PathCount::reserve(std::size_t paths, std::size_t chars) {
  chars_.reserve(chars_.size() + chars);
  slots_.reserve(paths);
}

void PathCount::add(TextView path) {
  reserve(slots_.size() + 1);
  // The key is written where it would stay and taken back when it is known.
  const std::size_t offset = chars_.size();
  appendPathKey(chars_, path);
  const Key written{offset, chars_.size() - offset};
  const std::size_t before = slots_.size();
  count(written, probeHash(TextView(chars_).substr(offset)));
  // A key already counted only had its count raised, so the text just written is cut off again.
  if (slots_.size() == before) chars_.resize(offset);
}

void PathCount::addEach(std::size_t n, const std::function<TextView(std::size_t)>& pathAt) {
  reserve(slots_.size() + n);
  for (std::size_t i = 0; i < n; ++i) add(pathAt(i));
}

void PathCount::count(const Key& written, std::uint32_t hash) {
  const std::size_t at = find(TextView(chars_).substr(written.offset, written.length), hash);
  if (slots_[at].isFree())
    slots_.insert(at, Slot{hash, storeKey(written), 1});
  else
    ++slots_[at].count;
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
  for (const Slot& slot : slots_.everySlot()) {
    if (slot.isFree()) continue;
    Key& key = keys_[slot.key];
    const std::size_t offset = chars.size();
    chars.append(keyText(slot.key));
    key.offset = offset;
  }
  chars_.swap(chars);
  deadChars_ = 0;
}

void PathCount::remove(TextView path) {
  if (slots_.empty()) return;
  const Text key = pathKey(path);
  const std::size_t at = find(key, probeHash(key));
  // Absent paths and paths still held by other rows change nothing; only the last removal frees
  // the key.
  if (slots_[at].isFree() || --slots_[at].count != 0) return;
  deadChars_ += keys_[slots_[at].key].length;
  keys_[slots_[at].key] = Key();
  freeKeys_.push_back(slots_[at].key);
  slots_.erase(at);
  // Needs more than 4096 dead characters and more than half the buffer: 5000 dead of 8000
  // compacts, 5000 of 12000 does not.
  if (deadChars_ > 4096 && 2 * deadChars_ > chars_.size()) compact();
}

bool PathCount::contains(TextView path) const {
  if (slots_.empty()) return false;
  const Text key = pathKey(path);
  return !slots_[find(key, probeHash(key))].isFree();
}

void PathCount::clear() {
  slots_.clear();
  // Swapping with empty containers gives their memory back, not just their contents.
  std::vector<Key>().swap(keys_);
  Text().swap(chars_);
  deadChars_ = 0;
  std::vector<std::uint32_t>().swap(freeKeys_);
}

}  // namespace kavrin
