#pragma once
// The order a folder's entries are shown in, as the desktop's file managers
// sort by name: letters without regard to case, a run of digits by its value
// ("IMG_2" before "IMG_10"), then, between names that are still equal, the
// run with fewer leading zeros first ("7" before "07"), and last the exact
// bytes of the names, so that no two different names are ever equal and the
// order does not depend on the order the file system hands them out in.
//
// Letters are compared by their simple lower case and otherwise by code
// point; only the ASCII digits form numbers.
//
// A sort builds one key per name, a byte string whose plain byte order is the
// order of the names up to the exact bytes, so no comparison looks at a name
// again unless the two differ only in letter case.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace kavrin {

// Whether a comes before b. For a single comparison; a sort takes nameOrder.
bool nameBefore(TextView a, TextView b);

// The positions 0 to count - 1, in the order of their names; nameAt gives
// the name at a position, and is asked once per name (and again only for
// names equal but for their letter case).
std::vector<std::uint32_t> nameOrder(std::size_t count, const std::function<TextView(std::uint32_t)>& nameAt);

// Puts items in the order of their names; nameOf(item) gives an item's name.
// The items are moved in place, along the cycles of the order: no second
// vector of items.
template <typename T, typename NameOf>
void sortByName(std::vector<T>& items, NameOf nameOf) {
  if (items.size() < 2) return;
  std::vector<std::uint32_t> order =
      nameOrder(items.size(), [&](std::uint32_t at) { return TextView(nameOf(items[at])); });
  // order[at] is where the item that belongs at `at` is now; a place whose
  // item has arrived gets order[at] == at.
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    T held = std::move(items[start]);
    std::uint32_t at = start;
    while (order[at] != start) {
      const std::uint32_t from = order[at];
      items[at] = std::move(items[from]);
      order[at] = at;
      at = from;
    }
    items[at] = std::move(held);
    order[at] = at;
  }
}

}  // namespace kavrin
