#include "operations/rename_operation.h"

#include "indexlist/index_list.h"
#include "operations/folder_tree.h"
#include "operations/operation_context.h"
#include "operations/progress_reporter.h"
#include "operations/row_snapshot.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/window_kit.h"

namespace kavrin {
namespace {

bool renameRow(OperationContext& context, const RenameSetup& setup, const RowPaths& row, std::int32_t& failures) {
  // A name loaded from a project or left from an old pass is checked again:
  // it must never lead out of the row's folder.
  if (!isSingleComponent(row.Preview)) return false;
  FileSystem& fs = context.fs;
  if (!setup.destinationMode) return fs.rename(row.SourcePath, folderPrefix(row.SourcePath) + row.Preview);
  const Text target = joinPath(setup.destination, row.Preview);
  if (setup.files) return fs.copyFile(row.SourcePath, target, true);
  return copyFolderTree(fs, row.SourcePath, target, failures, context.cancel, true, false);
}

}  // namespace

RenameOutcome renameOperation(OperationContext& context, const RenameSetup& setup) {
  RenameOutcome outcome;
  context.cancel = false;
  if (setup.destinationMode && !context.fs.isFolder(setup.destination)) {
    outcome.answer = 0;
    return outcome;
  }
  std::size_t count = 0;
  context.kit.callOnWindowThread([&] { count = context.list.size(); });
  const std::vector<RowPaths> rows = takeRowPaths(context, count);
  for (const RowPaths& row : rows) {
    context.progress.step();
    if (context.cancel.load(std::memory_order_relaxed)) {
      outcome.answer = -2;
      return outcome;
    }
    if (!renameRow(context, setup, row, outcome.failures)) ++outcome.failures;
    ++outcome.processed;
  }
  return outcome;
}

}  // namespace kavrin
