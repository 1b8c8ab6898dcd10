#include "operations/undo_operation.h"

#include <algorithm>

#include "indexlist/index_list.h"
#include "naming/test_pass.h"
#include "operations/folder_tree.h"
#include "operations/operation_context.h"
#include "operations/progress_reporter.h"
#include "operations/row_snapshot.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

bool undoRow(OperationContext& context, const UndoSetup& setup, const RowPaths& row, std::int32_t& failures) {
  if (!isSingleComponent(row.Preview)) return false;
  FileSystem& fs = context.fs;
  if (!setup.destinationMode) return fs.rename(folderPrefix(row.SourcePath) + row.Preview, row.SourcePath);
  const Text copy = joinPath(setup.destination, row.Preview);
  if (!setup.files) return deleteFolderTree(fs, copy, failures, context.cancel, false) != 0;
  fs.setNormal(copy);
  return fs.deleteFile(copy);
}

}  // namespace

UndoOutcome undoOperation(OperationContext& context, const UndoSetup& setup) {
  UndoOutcome outcome;
  context.cancel = false;
  if (setup.destinationMode && !context.fs.isFolder(setup.destination)) {
    outcome.answer = 0;
    return outcome;
  }
  const std::size_t count = static_cast<std::size_t>(std::max(setup.renamedToItem, 0));
  const std::vector<RowPaths> rows = takeRowPaths(context, count);
  for (std::size_t r = 0; r < count; ++r) {
    context.progress.step();
    if (context.cancel.load(std::memory_order_relaxed)) {
      outcome.answer = -2;
      return outcome;
    }
    // Rows removed since the rename cannot be undone: they count as failures.
    if (r >= rows.size()) {
      ++outcome.failures;
      continue;
    }
    if (equalsIgnoringAsciiCase(rows[r].Preview, kNoInfo)) continue;
    if (!undoRow(context, setup, rows[r], outcome.failures)) ++outcome.failures;
  }
  return outcome;
}

}  // namespace kavrin
