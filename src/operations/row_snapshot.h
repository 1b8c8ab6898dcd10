#pragma once
// The texts a rename or undo needs of the rows, taken from the window thread
// in one call so the loop over the disk runs without waiting on the window.

#include <cstddef>
#include <vector>

#include "platform/text.h"

namespace kavrin {

struct OperationContext;

struct RowPaths {
  Text SourcePath;
  Text Preview;
};

// SourcePath and Preview of the first `count` rows (fewer when the list is
// shorter).
std::vector<RowPaths> takeRowPaths(OperationContext& context, std::size_t count);

}  // namespace kavrin
