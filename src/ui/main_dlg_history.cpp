// The history of the recorded operations: the list the history window
// shows, the undo of an entry chosen there (on the worker, like "Undo"),
// and the pruning of old records.

#include <chrono>

#include "operations/history_pruning.h"
#include "operations/progress_reporter.h"
#include "operations/record_reading.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

// The blockers of a refused undo, as many as a message box can show.
constexpr std::size_t kBlockersShown = 12;

Text refusalText(const HistoryUndo& undo) {
  Text text = undo.refusal;
  for (std::size_t i = 0; i < undo.blockers.size() && i < kBlockersShown; ++i)
    text += (i == 0 ? u"\n\n" : u"\n") + historyBlockerText(undo.blockers[i]);
  if (undo.blockers.size() > kBlockersShown)
    text += u"\n... and " + fromInt(static_cast<std::int64_t>(undo.blockers.size() - kBlockersShown)) + u" more.";
  return text;
}

}  // namespace

void CMainDlg::onHistory() {
  if (showHistory) showHistory();
}

std::vector<HistoryEntry> CMainDlg::historyEntries(std::size_t limit) const {
  if (records == nullptr) return {};
  return listHistory(*records, fs_, limit);
}

std::shared_ptr<const OperationRecord> CMainDlg::historyRecord(TextView id) const {
  if (records == nullptr) return nullptr;
  Text why;
  return readSoundRecord(*records, id, why);
}

bool CMainDlg::undoHistoryEntry(TextView id) {
  if (records == nullptr || worker.running()) return false;
  Text why;
  const std::shared_ptr<OperationRecord> record = readSoundRecord(*records, id, why);
  historyUndoId_ = Text(id);
  operationRows_ = record ? static_cast<int>(record->rows) : 0;
  return launch(kHistoryUndoOperation);
}

OperationAnswer CMainDlg::historyUndoBody() {
  ProgressReporter progress(progressBar());
  worker.cancelRequested = false;
  const Text id = historyUndoId_;
  HistoryUndo undo = undoFromHistory(fs_, *records, id, worker.cancelRequested, &progress);
  onWindow([&] {
    if (!undo.refusal.empty()) {
      kit_.messageBox(refusalText(undo), u"Kavrin", MessageIcon::Warning, MessageButtons::Ok);
      return;
    }
    showOperationOutcome(undo.outcome, OperationKind::Undo, true);
    // The record "Undo" would have reversed is reversed now.
    if (undoRecord_ && undoRecord_->id == id) {
      undoRecord_ = nullptr;
      indexList.setUndoAvailable(false);
    }
  });
  return undo.refusal.empty() ? undo.outcome.answer : OperationAnswer::NothingDone;
}

void CMainDlg::pruneRecords() {
  if (records == nullptr) return;
  const std::unique_ptr<SettingsKey> key = store != nullptr ? store->openKey() : nullptr;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  pruneHistory(*records, historyLimits(key.get()), now, undoRecord_ ? TextView(undoRecord_->id) : TextView());
}

}  // namespace kavrin
