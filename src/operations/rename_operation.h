#pragma once
// The rename operation: every row, in list order, straight to its Preview
// name in its own folder, or copied under that name into the destination.
// No temporary names: a row whose target exists at that moment fails and
// stays as it was. Nothing is ever replaced.

#include <cstdint>

#include "platform/text.h"

namespace kavrin {

struct OperationContext;

struct RenameSetup {
  bool files = true;
  bool destinationMode = false;
  Text destination;
};

struct RenameOutcome {
  int answer = 1;               // 1 done, -2 cancelled, 0 the destination is missing
  std::int32_t processed = 0;   // rows processed from the top: the undo record
  std::int32_t failures = 0;
};

RenameOutcome renameOperation(OperationContext& context, const RenameSetup& setup);

}  // namespace kavrin
