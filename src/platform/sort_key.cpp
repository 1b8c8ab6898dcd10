#include "platform/sort_key.h"

#include <algorithm>
#include <cstdint>

namespace kavrin {

TextView sortKey(TextView text) { return text.substr(0, kSortKeyLength); }

// char16_t is unsigned, so the view's comparison is by code unit value.
bool sortKeyLess(TextView a, TextView b) { return sortKey(a) < sortKey(b); }

namespace {

// Cells of one column often share a long start (the folder of every path),
// and comparing through the texts' own storage misses the cache on large
// lists. So each row carries the four code units after the shared start,
// packed so that integer order is key order; only rows that tie there
// compare their whole keys.
struct Entry {
  std::uint64_t head;
  std::size_t row;
};

std::size_t sharedStart(const std::vector<TextView>& keys) {
  if (keys.empty()) return 0;
  const TextView first = keys.front();
  std::size_t shared = first.size();
  for (const TextView key : keys) {
    std::size_t i = 0;
    const std::size_t limit = std::min(shared, key.size());
    while (i < limit && key[i] == first[i]) ++i;
    shared = i;
  }
  return shared;
}

// A key that ends early packs as zeros, which never sorts after the longer
// key; a real U+0000 ties with the end and is settled by the full compare.
std::uint64_t headOf(TextView key, std::size_t from) {
  std::uint64_t head = 0;
  for (std::size_t i = from; i < from + 4; ++i) head = (head << 16) | (i < key.size() ? key[i] : 0u);
  return head;
}

}  // namespace

std::vector<std::size_t> sortedOrder(const std::vector<TextView>& cells, bool descending) {
  std::vector<TextView> keys;
  keys.reserve(cells.size());
  for (const TextView cell : cells) keys.push_back(sortKey(cell));
  const std::size_t shared = sharedStart(keys);
  std::vector<Entry> entries;
  entries.reserve(keys.size());
  for (std::size_t row = 0; row < keys.size(); ++row) entries.push_back({headOf(keys[row], shared), row});

  const auto less = [&](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    return keys[a.row].substr(shared) < keys[b.row].substr(shared);
  };
  if (descending)
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return less(b, a); });
  else
    std::sort(entries.begin(), entries.end(), less);

  std::vector<std::size_t> order;
  order.reserve(entries.size());
  for (const Entry& entry : entries) order.push_back(entry.row);
  return order;
}

}  // namespace kavrin
