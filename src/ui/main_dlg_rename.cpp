// "Preview", "Rename" and "Undo": the test pass on the window thread, and the
// rename and undo bodies the worker runs.

#include "naming/pass_setup.h"
#include "indexlist/list_test_pass.h"
#include "operations/operation_context.h"
#include "operations/progress_reporter.h"
#include "operations/rename_operation.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

// Joins the count and the tail, so 3 errors and the tail " error.\n..." give "Testing find 3
// error.\n...".
Text testingMessage(std::int32_t errors, TextView tail) {
  return u"Testing find " + fromInt(errors) + Text(tail);
}

}  // namespace

// Runs on the window thread. A CExcp from the checks or the plan is reported here and answered
// Refused, so callers only need to stop; otherwise the answer is Cancelled or Done, as the pass's
// cancel flag left it.
OperationAnswer CMainDlg::testPass() {
  heldByRows_ = 0;
  try {
    const std::size_t n = indexList.size();
    if (n == 0) throw makeExcp(kErrNoItems);
    readTemplateControls();
    checkTemplate(settings, checks);
    writeTemplateControls();
    TestPassPlan plan = planTestPass(settings, fixRules, n, destination.ChangeDestination == 1,
                                     destination.Destination, fs_);
    plan.memo = &testPassMemo_;
    indexList.setTestErrorCount(0);
    const TestPassOutcome outcome = runTestPass(indexList, fs_, plan, worker.cancelRequested);
    indexList.setTestErrorCount(outcome.errors);
    // Rows held only by other rows are counted only for a rename in place that ran to its end with
    // errors; onRename reads heldByRows_ to decide whether to ask about a safe order.
    if (!plan.destinationMode && !outcome.cancelled && outcome.errors > 0) heldByRows_ = markRowsHeldByRows();
    readTemplateControls();
    return outcome.cancelled ? OperationAnswer::Cancelled : OperationAnswer::Done;
  } catch (const CExcp& excp) {
    reportCaught(excp, true);
    return OperationAnswer::Refused;
  }
}

void CMainDlg::onPreview() {
  // A pending undo must be given up first, and the user is asked; answering No leaves the list and
  // the undo as they were.
  if (indexList.undoAvailable() && !giveUpUndo(true)) return;
  if (testPass() == OperationAnswer::Refused) return;
  const std::int32_t errors = indexList.testErrorCount();
  if (errors > 0)
    kit_.messageBox(testingMessage(errors, u" error.\nPlease check the reason from the list under Test column."),
                    u"Testing...", MessageIcon::Error, MessageButtons::Ok);
}

void CMainDlg::onRename() {
  if (worker.running()) {
    worker.cancelRequested = true;
    return;
  }
  try {
    // The destination is checked before the undo is given up, so a missing destination leaves the
    // undo in place.
    if (destination.ChangeDestination == 1) {
      if (destination.Destination.empty()) throw makeExcp(kErrDestinationEmpty);
      if (!fs_.isFolder(destination.Destination)) throw makeExcp(kErrDestinationMissing);
    }
    // Given up without asking: pressing "Rename" is taken as consent.
    giveUpUndo(false);
    if (testPass() == OperationAnswer::Refused) return;
  } catch (const CExcp& excp) {
    reportCaught(excp, true);
    return;
  }
  workerOperation = kRenameOperation;
  worker.cancelRequested = false;
  // Reset before the question: only a Yes in askSafeOrder sets it, and its Cancel stops here
  // without launching.
  safeOrder_ = false;
  if (heldByRows_ > 0 && !askSafeOrder()) return;
  // A chosen safe order skips the error question. With 2 held rows and a Yes, errors is 0 and the
  // rename launches at once.
  const std::int32_t errors = safeOrder_ ? 0 : indexList.testErrorCount();
  if (errors >= 1 &&
      kit_.messageBox(testingMessage(errors, u" error.\nPlease check the reason from the list under Test column, or "
                                             u"press yes to confirm and ignore.\nNo you want to continue?"),
                      u"Testing...", MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
    return;
  launch(kRenameOperation);
}

void CMainDlg::onUndo() {
  if (worker.running()) {
    worker.cancelRequested = true;
    return;
  }
  // Only an undo that can act: the button may lag behind a change.
  if (!indexList.undoAvailable() || (!undoRecord_ && !undoFromRows_)) return;
  workerOperation = kUndoOperation;
  // The bar's length comes from the record's rows, else from RenamedToItem kept at or above zero,
  // so -1 gives 0.
  operationRows_ = undoRecord_ ? static_cast<int>(undoRecord_->rows) : std::max(RenamedToItem, 0);
  // Cleared before the worker starts; undoBody clears it again when it is done.
  indexList.setUndoAvailable(false);
  launch(kUndoOperation);
}

OperationAnswer CMainDlg::renameBody() {
  ProgressReporter progress(progressBar());
  OperationContext context{[this](const std::function<void()>& work) { onWindow(work); }, fs_, indexList,
                           worker.cancelRequested, progress};
  RenameSetup setup{settings.files(), destination.ChangeDestination == 1, destination.Destination};
  // A safe order applies only to a rename in place, never to a copy to the destination.
  setup.safeOrder = safeOrder_ && !setup.destinationMode;
  RecordedOutcome outcome;
  if (records != nullptr) {
    outcome = renameOperation(context, *records, setup);
  } else {
    outcome.answer = OperationAnswer::NothingDone;
    outcome.message = u"There is no place to keep the operation record, so nothing was done.";
  }
  onWindow([&] {
    // A missing destination is reported alone; the counts and the undo record stay as they were.
    if (outcome.answer == OperationAnswer::DestinationMissing) {
      reportCaught(makeExcp(kErrDestinationMissing), false);
      return;
    }
    if (setup.safeOrder) markSafeOrderDone(outcome);
    safeOrder_ = false;
    RenamedToItem = outcome.rowsTried;
    indexList.setTestErrorCount(static_cast<int>(outcome.failures.size()));
    // A record that could not be written to its end waits for a recovery:
    // an undo from it would not run.
    setUndoRecord(outcome.answer == OperationAnswer::RecordStopped ? nullptr : outcome.record);
    showOperationOutcome(outcome, setup.destinationMode ? OperationKind::Copy : OperationKind::Rename, true);
    // Pruned after setUndoRecord, so the record just written is the one pruneRecords spares.
    pruneRecords();
  });
  return outcome.answer;
}

}  // namespace kavrin
