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
// Sorting builds one key per name, a byte string whose plain byte order is
// the order of the names, so a comparison is a memcmp and no comparison
// looks at a name again.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace kavrin {

// Appends the key of name to keys.
void appendNameKey(std::string& keys, TextView name);

// Whether a comes before b. For a single comparison; a sort takes nameOrder.
bool nameBefore(TextView a, TextView b);

// The positions of names, in the order of the names.
std::vector<std::uint32_t> nameOrder(std::span<const TextView> names);

// Puts items in the order of their names; nameOf(item) gives an item's name.
template <typename T, typename NameOf>
void sortByName(std::vector<T>& items, NameOf nameOf) {
  if (items.size() < 2) return;
  std::vector<TextView> names;
  names.reserve(items.size());
  for (const T& item : items) names.push_back(nameOf(item));
  const std::vector<std::uint32_t> order = nameOrder(names);
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const std::uint32_t at : order) sorted.push_back(std::move(items[at]));
  items.swap(sorted);
}

}  // namespace kavrin
