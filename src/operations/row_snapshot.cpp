/*
 * Copies each row's source path and preview out of the list in one call on the list thread.
 */
#include "operations/row_snapshot.h"

#include <algorithm>

#include "indexlist/index_list.h"
#include "operations/operation_context.h"

namespace kavrin {

std::vector<RowPaths> takeRowPaths(OperationContext& context, std::size_t count) {
  std::vector<RowPaths> rows;
  context.onListThread([&] {
    // Clamped because the list may hold fewer rows than the caller counted in its own earlier
    // call.
    const std::size_t n = std::min(count, context.list.size());
    rows.reserve(n);
    for (std::size_t r = 0; r < n; ++r) rows.push_back({context.list.row(r).SourcePath, context.list.row(r).Preview});
  });
  return rows;
}

}  // namespace kavrin
