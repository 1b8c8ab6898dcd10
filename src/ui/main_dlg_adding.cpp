// Filling the index list from the source list, removing duplicate rows, and
// the two destination toggles that decide whether duplicates are allowed.
// The bulk adds and "Rem" run on the worker: they take what they need from
// the lists in one call to the window thread, walk it there with a progress
// step and a cancel poll per entry, and hand the result back in one call.

#include "indexlist/add_sources.h"
#include "indexlist/duplicate_scan.h"
#include "operations/progress_reporter.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

AddChoice addChoice(WorkerOperation operation) {
  switch (operation) {
    case kAddSelectedOperation: return AddChoice::Selected;
    case kAddCheckedOperation: return AddChoice::Checked;
    default: break;
  }
  return AddChoice::All;
}

}  // namespace

void CMainDlg::onAddAll() {
  if (sourceList.empty()) return;
  launch(kAddAllOperation);
}

void CMainDlg::onAddChecked() {
  if (!sourceList.anyChecked()) {
    kit_.messageBox(u"No checked  item has been found!", u"Kavrin", MessageIcon::Warning, MessageButtons::Ok);
    return;
  }
  launch(kAddCheckedOperation);
}

void CMainDlg::onAddSelected() {
  if (!sourceList.anySelected()) return;
  launch(kAddSelectedOperation);
}

// Appends the marked source entry and marks its row, so the next bulk add
// goes in front of it. No duplicate test, whatever the settings.
void CMainDlg::onSourceDoubleClick() {
  const std::optional<std::size_t> entry = sourceList.markedRow();
  if (sourceList.empty() || !entry || *entry >= sourceList.size()) return;
  addSourceEntry(indexList, sourceList.entry(*entry), indexList.size(), true, false);
}

OperationAnswer CMainDlg::addBody(WorkerOperation operation) {
  BulkAdd add;
  onWindow([&] {
    const bool permitted = destination.ChangeDestination == 1 && Duplicate == 1;
    add = beginBulkAdd(indexList, sourceList, addChoice(operation), permitted);
  });
  bool completed = false;
  {
    ProgressReporter progress(progressBar());
    completed = walkBulkAdd(add, [&] {
      progress.step();
      return !worker.cancelRequested.load(std::memory_order_relaxed);
    });
  }
  onWindow([&] { endBulkAdd(indexList, add); });
  return completed ? OperationAnswer::Done : OperationAnswer::Cancelled;
}

void CMainDlg::onRemoveDuplicates() {
  if (indexList.empty()) return;
  launch(kRemoveDuplicatesOperation);
}

OperationAnswer CMainDlg::removeDuplicatesBody() {
  return removeDuplicates(false) == OperationAnswer::Cancelled ? OperationAnswer::Cancelled : OperationAnswer::Done;
}

OperationAnswer CMainDlg::removeDuplicates(bool silentWhenNone) {
  MessageAnswer answer = MessageAnswer::No;
  onWindow([&] {
    answer = kit_.messageBox(u"Are you sure you want to remove all duplicated items from index list?",
                             u"Confirmation...", MessageIcon::Question, MessageButtons::YesNo);
  });
  if (answer != MessageAnswer::Yes) return OperationAnswer::NothingDone;

  std::vector<Text> keys;
  onWindow([&] { keys = sourcePathKeys(indexList); });
  DuplicateScan scan;
  {
    ProgressReporter progress(progressBar());
    scan = scanDuplicates(keys, [&] {
      progress.step();
      return !worker.cancelRequested.load(std::memory_order_relaxed);
    });
  }
  const std::size_t removed = scan.later.size();
  onWindow([&] {
    indexList.removeRows(scan.later);
    if (!silentWhenNone || removed != 0)
      kit_.messageBox(u"Kavrin remove " + fromInt(static_cast<std::int64_t>(removed)) + u" duplicate item.",
                      u"Removed Duplication", MessageIcon::Information, MessageButtons::Ok);
    kit_.setProgressPosition(kProgressBar, 0);
  });
  return scan.cancelled ? OperationAnswer::Cancelled : OperationAnswer::Done;
}

// toggleDestinationMode: the check box shows the new state already; on
// refusal it is set back to the mode that stays.
void CMainDlg::onChangeDestination() {
  const bool on = destination.ChangeDestination == 1;
  // Copies of one source are only allowed while copying into a destination:
  // leaving that mode offers to remove them first.
  if (on && Duplicate == 1 && !indexList.empty() && removeDuplicates(true) == OperationAnswer::NothingDone) {
    kit_.setChecked(kChangeDestinationCheck, true);
    return;
  }
  if (!giveUpUndo(true)) {
    kit_.setChecked(kChangeDestinationCheck, on);
    return;
  }
  destination.ChangeDestination = on ? 0 : 1;
  enableDestinationControls(!on);
}

void CMainDlg::onDuplicate() { Duplicate = Duplicate == 1 ? 0 : 1; }

}  // namespace kavrin
