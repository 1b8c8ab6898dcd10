#pragma once
// The column-header sort shared by the index list and the source list: a
// row's key is the first kSortKeyLength characters of the clicked column's
// text, compared ordinally by UTF-16 code unit (case-sensitive; a key that is
// a prefix of another sorts first). Rows with equal keys keep no particular
// order.

#include <cstddef>
#include <vector>

#include "platform/text.h"

namespace kavrin {

inline constexpr std::size_t kSortKeyLength = 359;

// The part of a cell that takes part in the sort.
TextView sortKey(TextView text);

// a's key before b's key in ascending order.
bool sortKeyLess(TextView a, TextView b);

// The rows in sorted order of their cell texts: result[newPosition] = old
// position.
std::vector<std::size_t> sortedOrder(const std::vector<TextView>& cells, bool descending);

// The same, with keyOf(row) giving the cell text of rows 0..count-1.
template <class KeyOf>
std::vector<std::size_t> sortedOrder(std::size_t count, KeyOf keyOf, bool descending) {
  std::vector<TextView> cells;
  cells.reserve(count);
  for (std::size_t row = 0; row < count; ++row) cells.push_back(keyOf(row));
  return sortedOrder(cells, descending);
}

}  // namespace kavrin
