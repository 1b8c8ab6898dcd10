#include "operations/undo_operation.h"

#include "naming/target_volumes.h"
#include "naming/test_pass.h"
#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {

RecordedOutcome undoOperation(OperationContext& context, RecordStore& store, const OperationRecord& done) {
  context.cancel = false;
  if (done.kind == OperationKind::Copy && !context.fs.isFolder(done.base)) {
    RecordedOutcome outcome;
    outcome.answer = OperationAnswer::DestinationMissing;
    return outcome;
  }
  return runRecorded(context, store, planUndo(done), true);
}

OperationRecord planUndoFromRows(FileSystem& fs, const std::vector<RowPaths>& rows) {
  OperationRecord undo;
  undo.kind = OperationKind::Undo;
  undo.id = newRecordId();
  undo.rows = static_cast<std::uint32_t>(rows.size());
  TargetVolumes volumes(fs);
  for (std::uint32_t r = rows.size(); r-- > 0;) {
    const RowPaths& row = rows[r];
    if (equalsIgnoringAsciiCase(row.Preview, kNoInfo)) continue;  // added after the rename
    Step step;
    step.kind = StepKind::Move;
    step.row = r;
    step.from = folderPrefix(row.SourcePath) + row.Preview;
    step.to = row.SourcePath;
    // A name that is not one component never reaches the file system.
    const FsError seen = isSingleComponent(row.Preview) ? fs.identity(step.from, step.expected) : FsError::BadName;
    if (seen != FsError::None) {
      step.state = StepState::Failed;
      step.error = seen;
      undo.steps.push_back(std::move(step));
      continue;
    }
    const FolderVolume& volume = volumes.of(folderView(row.SourcePath), row.Preview);
    // Each hop is checked against this identity, so it must not hold a time
    // that the volume changes with every rename.
    volume.keepForUndo(step.expected);
    const TextView name = nameView(row.SourcePath);
    if (name != row.Preview && sameIgnoringCase(name, row.Preview) && volume.ignoresCase()) {
      moveThroughTemporary(undo, std::move(step));
      continue;
    }
    undo.steps.push_back(std::move(step));
  }
  return undo;
}

}  // namespace kavrin
