#pragma once
// How many rows hold each source path, so that the duplicate test costs one
// hash look-up instead of a scan of the list. Paths are counted under
// pathKey(), which makes two texts one key exactly when they name the same
// entry on this platform.
//
// An open-addressing table (linear probing, backward-shift removal): a
// look-up touches one slot and, on a hash match, the key's text. A node-
// based map costs two or three more cache misses per look-up, which is what
// a list of a million rows pays for on every add.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace kavrin {

class PathCount {
 public:
  void add(TextView path);
  // Does nothing for a path that was never added.
  void remove(TextView path);
  bool contains(TextView path) const;
  void clear();
  // Makes room for this many distinct paths at once.
  void reserve(std::size_t paths);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t count = 0;  // 0: the slot is free
    Text key;
  };

  // The slot holding key, or the free slot where it would go.
  std::size_t find(TextView key, std::uint64_t hash) const;
  void grow(std::size_t capacity);

  std::vector<Slot> slots_;  // size 0 or a power of two, at most half full
  std::size_t used_ = 0;
};

}  // namespace kavrin
