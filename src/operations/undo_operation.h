#pragma once
// The undo of the last rename: the first `renamedToItem` rows are renamed
// back in place, or their copies in the destination are deleted. Rows still
// reading "No Info" were added after the rename and are skipped.

#include <cstdint>

#include "platform/text.h"

namespace kavrin {

struct OperationContext;

struct UndoSetup {
  bool files = true;
  bool destinationMode = false;  // ChangeDestination on and Destination set
  Text destination;
  std::int32_t renamedToItem = 0;
};

struct UndoOutcome {
  int answer = 1;  // 1 done, -2 cancelled, 0 the destination is missing
  std::int32_t failures = 0;
};

UndoOutcome undoOperation(OperationContext& context, const UndoSetup& setup);

}  // namespace kavrin
