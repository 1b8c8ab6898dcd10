#pragma once
// The rename operation: every row, in list order, straight to its Preview
// name in its own folder, or copied under that name into the destination.
// A row whose target exists at that moment fails and stays as it was; only
// the safe order (safe_order.h) uses temporary names. Nothing is ever replaced, and every step is in
// the operation's record before it is done.

#include "operations/recorded_operation.h"
#include "platform/text.h"

namespace kavrin {

struct OperationContext;
class RecordStore;

struct RenameSetup {
  bool files = true;
  bool destinationMode = false;
  Text destination;
  // In place: the whole list in a safe order (chains and cycles untangled
  // through temporary names) instead of row by row.
  bool safeOrder = false;
};

// Answers DestinationMissing, doing nothing, when the destination folder is
// not there.
RecordedOutcome renameOperation(OperationContext& context, RecordStore& store, const RenameSetup& setup);

}  // namespace kavrin
