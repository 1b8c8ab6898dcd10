/*
 * Turns a RenameSetup into one planned operation record and runs it through runRecorded: in place,
 * a plain or safe-order rename of the list's rows; with a destination, a copy plan into that
 * folder.
 */
#include "operations/rename_operation.h"

#include <utility>

#include "indexlist/index_list.h"
#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "operations/row_snapshot.h"
#include "operations/safe_order.h"
#include "platform/file_system.h"

namespace kavrin {

RecordedOutcome renameOperation(OperationContext& context, RecordStore& store, const RenameSetup& setup) {
  RecordedOutcome outcome;
  // Cleared first so a cancel left set by an earlier run does not stop this one at once.
  context.cancel = false;
  if (setup.destinationMode && !context.fs.isFolder(setup.destination)) {
    outcome.answer = OperationAnswer::DestinationMissing;
    return outcome;
  }
  std::size_t count = 0;
  context.onListThread([&] { count = context.list.size(); });
  std::vector<RowPaths> rows = takeRowPaths(context, count);
  if (!setup.destinationMode)
    return runRecorded(context, store,
                       setup.safeOrder ? planSafeRename(context.fs, rows, !setup.files)
                                       : planRename(context.fs, std::move(rows), !setup.files),
                       false);
  // planCopy gives no plan when the cancel flag stops its planning, and that is answered as
  // Cancelled with nothing run.
  std::optional<OperationRecord> plan = planCopy(context.fs, rows, !setup.files, setup.destination, context.cancel);
  if (!plan) {
    outcome.answer = OperationAnswer::Cancelled;
    return outcome;
  }
  return runRecorded(context, store, std::move(*plan), false);
}

}  // namespace kavrin
