#pragma once
// How many rows hold each source path, so that the duplicate test costs one
// hash look-up instead of a scan of the list. Paths are counted under
// pathKey(), which makes two texts one key exactly when they name the same
// entry on this platform.
//
// The texts share one buffer, so adding a path costs no allocation of its
// own; the room of removed keys is taken back once it is half the buffer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/probe_table.h"
#include "platform/text.h"

namespace kavrin {

class PathCount {
 public:
  void add(TextView path);
  // add() for paths pathAt(0) ... pathAt(count - 1), with room made once.
  void addEach(std::size_t count, const std::function<TextView(std::size_t)>& pathAt);
  // Does nothing for a path that was never added.
  void remove(TextView path);
  bool contains(TextView path) const;
  void clear();
  // Makes room for this many distinct paths at once, and for this many
  // more characters of their texts.
  void reserve(std::size_t paths, std::size_t chars = 0);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t key = 0;    // index into keys_
    std::uint32_t count = 0;  // 0: the slot is free
    bool isFree() const { return count == 0; }
  };

  // The slot holding key, or the free slot where it would go.
  std::size_t find(TextView key, std::uint32_t hash) const;

  struct Key {
    std::size_t offset = 0;  // into chars_
    std::size_t length = 0;
  };
  TextView keyText(std::uint32_t key) const {
    return TextView(chars_).substr(keys_[key].offset, keys_[key].length);
  }
  std::uint32_t storeKey(Key key);
  // Counts the key written at chars_[written.offset...] with its hash.
  void count(const Key& written, std::uint32_t hash);
  void compact();

  ProbeTable<Slot> slots_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> freeKeys_;  // entries of keys_ no slot uses
  Text chars_;                           // the keys' texts
  std::size_t deadChars_ = 0;            // of removed keys
};

}  // namespace kavrin
