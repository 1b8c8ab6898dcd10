// The worker routine around every long operation: switch the controls off,
// show the progress, run the body, finish the operation's own end steps,
// switch everything back on and give the focus back.

#include "ui/main_dlg.h"

#include <optional>
#include <utility>

#include "ui/control_numbers.h"
#include "ui/operation_controls.h"

namespace kavrin {

std::function<void(int)> CMainDlg::progressBar() {
  return [this](int position) { onWindow([&] { kit_.setProgressPosition(kProgressBar, position); }); };
}

bool CMainDlg::launch(WorkerOperation operation) {
  if (worker.running()) {
    worker.cancelRequested = true;
    return false;
  }
  workerOperation = operation;
  worker.start([this] { workerRoutine(); });
  return true;
}

int CMainDlg::progressRange(const OperationInfo& info) const {
  switch (info.range) {
    case ProgressRange::IndexRows: return static_cast<int>(indexList.size());
    case ProgressRange::RenamedToItem: return RenamedToItem;
    case ProgressRange::OperationRows: return operationRows_;
    case ProgressRange::SourceRows: return static_cast<int>(sourceList.size());
    case ProgressRange::SetByBody: break;
  }
  return 0;
}

// The operations that rename in the current folder; in destination mode
// only the copies change.
bool CMainDlg::changesCurrentFolder(WorkerOperation operation) const {
  const bool changedFiles = operation == kRenameOperation || operation == kUndoOperation ||
                            operation == kRecoverOperation || operation == kHistoryUndoOperation;
  return changedFiles && destination.ChangeDestination == 0 && refreshCurrent;
}

void CMainDlg::workerRoutine() {
  const OperationInfo* info = findOperation(workerOperation);
  if (info == nullptr) {
    worker.cancelRequested = false;
    return;
  }
  const WorkerOperation code = info->code;
  int focusedBefore = kMainWindow;
  onWindow([&] {
    focusedBefore = kit_.focusedControl();
    setOperationControls(kit_, false, info->group, {destination.ChangeDestination == 1, indexList.undoAvailable()});
    if (info->status != nullptr) showProgress(kit_, true, progressRange(*info), info->status);
  });

  const OperationAnswer answer = runBody(code);
  std::optional<CurrentFolderReading> current;
  if (changesCurrentFolder(code)) current = readCurrentFolder();

  onWindow([&] {
    if (code == kLoadProjectOperation && answer != OperationAnswer::Done) indexList.clearAll();
    showProgress(kit_, false);
    if (code == kUndoOperation) indexList.setUndoAvailable(false);
    setOperationControls(kit_, true, info->group, {destination.ChangeDestination == 1, indexList.undoAvailable()});
    if (current) showCurrentFolder(std::move(*current));
    restoreFocus(kit_, focusedBefore);
  });
  worker.cancelRequested = false;
}

OperationAnswer CMainDlg::runBody(WorkerOperation operation) {
  switch (operation) {
    case kRenameOperation: return renameBody();
    case kUndoOperation: return undoBody();
    case kRecoverOperation: return recoverBody();
    case kHistoryUndoOperation: return historyUndoBody();
    case kAddSelectedOperation:
    case kAddCheckedOperation:
    case kAddAllOperation: return addBody(operation);
    case kRemoveDuplicatesOperation: return removeDuplicatesBody();
    case kSaveProjectOperation: return saveProject();
    case kLoadProjectOperation: return loadProject();
    case kNoOperation: break;
  }
  return OperationAnswer::Done;
}

}  // namespace kavrin
