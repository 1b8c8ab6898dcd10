#pragma once
// Finding the rows that name a source an earlier row already names, in one
// pass: every key goes into a hash table the first time it is seen, so the
// scan is linear in the row count where comparing each row with every later
// one would be quadratic. Adding sources uses the same scan for the entries
// of one add, so both give the same answer for the same texts.
//
// Keys are pathKey() texts: equal keys name the same entry on this platform.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "platform/text.h"

namespace kavrin {

class IndexList;

struct DuplicateScan {
  std::vector<std::size_t> later;  // positions of the later copies, ascending
  bool cancelled = false;          // goOn stopped the scan before the end
};

// goOn is asked once per key, before the key is looked at; at its first
// false the scan stops and answers the copies found so far (all of them lie
// among the keys already looked at). An empty goOn never stops.
DuplicateScan scanDuplicates(std::span<const Text> keys, const std::function<bool()>& goOn = {});
DuplicateScan scanDuplicates(std::span<const TextView> keys, const std::function<bool()>& goOn = {});

// The pathKey() of many paths without an allocation per key: a key that is
// its path's text as it stands (every key on this platform) is the path
// itself, the others are written one after another into one buffer. The
// paths must stay as they are while the keys are used.
class PathKeys {
 public:
  // Room for count keys.
  void reserve(std::size_t count);
  void add(TextView path);
  // In the order added; valid until the next add.
  std::span<const TextView> keys();

 private:
  struct Key {
    TextView path;  // the key itself; empty data for a key in chars_
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  std::vector<Key> added_;
  Text chars_;
  std::vector<TextView> views_;
};

// The pathKey() of every row's SourcePath, from the top. Window thread.
std::vector<Text> sourcePathKeys(const IndexList& list);

}  // namespace kavrin
