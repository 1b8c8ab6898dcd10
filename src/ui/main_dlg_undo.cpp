// The undo record and what stands on it: giving the undo up, the undo body,
// telling the user which rows an operation left undone, recovery of an
// operation that did not end, and the undo a project file brings.

#include <unordered_map>
#include <unordered_set>

#include "naming/test_pass.h"
#include "operations/operation_context.h"
#include "operations/operation_history.h"
#include "operations/operation_plans.h"
#include "operations/operation_texts.h"
#include "operations/progress_reporter.h"
#include "operations/record_lookup.h"
#include "operations/record_reading.h"
#include "operations/record_writer.h"
#include "operations/row_snapshot.h"
#include "operations/step_runner.h"
#include "operations/undo_operation.h"
#include "platform/path.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

constexpr TextView kNoRecordStore = u"There is no place to keep the operation record, so nothing was done.";
constexpr TextView kProjectUndoUnused =
    u"The undo saved in this project is not used: no record of this program shows which copies it made, "
    u"so nothing will be deleted.";

// The list row an undo step speaks of, when the list still shows it: the
// row at the same place with the same source.
std::optional<std::size_t> rowOfUndoStep(const IndexList& list, const Step& step) {
  if (step.row >= list.size()) return std::nullopt;
  const TextView source = step.kind == StepKind::Move ? TextView(step.to) : TextView(step.from);
  if (!samePath(list.row(step.row).SourcePath, source)) return std::nullopt;
  return step.row;
}

// Why the record can no longer be undone from here, as the record itself
// tells it now; empty while it still can.
Text undoneElsewhere(const RecordStore& store, const OperationRecord& record) {
  Text why;
  const std::shared_ptr<OperationRecord> now = readSoundRecord(store, record.id, why);
  const Text what = u"The last operation (" + describeOperation(record) + u")";
  if (!now) return what + u" can no longer be undone: " + why + u".";
  switch (now->closure) {
    case RecordClosure::None: return {};
    case RecordClosure::Undone:
      return what + u" was undone already, by kavrin-cli or the Operation History. Nothing was changed.";
    case RecordClosure::Released: return what + u" can no longer be undone: its undo was given up.";
    case RecordClosure::Finished:
    case RecordClosure::Left: break;
  }
  return what + u" can no longer be undone here; the Operation History says why.";
}

// The rows a cancel left alone: no step of theirs was done or failed. One
// step of each, in the record's order.
std::vector<const Step*> rowsLeftAlone(const OperationRecord& record) {
  std::unordered_map<std::uint32_t, const Step*> pending;
  std::unordered_set<std::uint32_t> touched;
  std::vector<std::uint32_t> order;
  for (const Step& step : record.steps) {
    if (step.state == StepState::Done || step.state == StepState::Failed) {
      touched.insert(step.row);
    } else if (step.state == StepState::Pending && pending.emplace(step.row, &step).second) {
      order.push_back(step.row);
    }
  }
  std::vector<const Step*> rows;
  for (std::uint32_t row : order)
    if (!touched.contains(row)) rows.push_back(pending.at(row));
  return rows;
}

// Where an interrupted rename's rows lie ("/p/Photos and 2 more folders");
// empty for a copy, whose description names its destination already.
Text placeText(const OperationRecord& record) {
  if (record.kind == OperationKind::Copy) return {};
  const HistoryEntry entry = describeRecord(record);
  Text place = entry.folder;
  if (entry.moreFolders > 0)
    place += u" and " + fromInt(entry.moreFolders) + (entry.moreFolders == 1 ? u" more folder" : u" more folders");
  return place;
}

// What a recovery did, in one sentence or two.
Text recoveryText(const OperationRecord& record, TextView place, bool finish, const RecordedOutcome& outcome) {
  Text what = describeOperation(record);
  if (!place.empty()) what += u" in " + Text(place);
  const std::size_t done = outcome.record ? doneRows(*outcome.record) : 0;
  if (finish)
    return u"Kavrin finished the interrupted operation (" + what + u"): " + fromInt(static_cast<std::int64_t>(done)) +
           u" of " + rowCount(record.rows) + u" are done.";
  return u"Kavrin reversed the interrupted operation (" + what + u"): " + rowCount(done) +
         (done == 1 ? u" was" : u" were") + u" put back.";
}

}  // namespace

void CMainDlg::setUndoRecord(std::shared_ptr<const OperationRecord> record) {
  undoFromRows_ = false;
  undoRecord_ = record && hasDoneSteps(*record) ? std::move(record) : nullptr;
  indexList.setUndoAvailable(undoRecord_ != nullptr);
  kit_.setEnabled(kUndoButton, indexList.undoAvailable());
}

bool CMainDlg::giveUpUndo(bool ask) {
  if (!indexList.undoAvailable()) return true;
  std::unordered_map<Text, Text> moved;  // old path -> new path, for the moves that were done
  if (undoRecord_) {
    // An entry moved through a temporary name (a cycle, a change of case)
    // has its new path at the end of its second hop.
    std::unordered_map<Text, Text> parked;  // temporary -> old path
    for (const Step& step : undoRecord_->steps) {
      if (step.kind != StepKind::Move || step.state != StepState::Done) continue;
      const auto from = parked.find(pathKey(step.from));
      const Text old = from != parked.end() ? from->second : pathKey(step.from);
      moved[old] = step.to;
      if (isTemporaryName(step.to)) parked[pathKey(step.to)] = old;
    }
  }
  const bool fromRows = undoFromRows_ && destination.ChangeDestination == 0;
  const std::size_t bound = static_cast<std::size_t>(std::max(RenamedToItem, 0));
  const IndexItem* first = indexList.empty() ? nullptr : &indexList.row(0);
  const auto renamed = [&](const IndexItem& item) {
    if (!isSingleComponent(item.Preview)) return false;
    const Text target = folderPrefix(item.SourcePath) + item.Preview;
    if (fromRows)
      return static_cast<std::size_t>(&item - first) < bound && fs_.exists(target) && !fs_.exists(item.SourcePath);
    const auto it = moved.find(pathKey(item.SourcePath));
    return it != moved.end() && samePath(it->second, target);
  };
  if (ask && kit_.messageBox(kUndoQuestion, u"Confirmation...", MessageIcon::Question, MessageButtons::YesNo) !=
                 MessageAnswer::Yes)
    return false;
  indexList.giveUpUndo(renamed);
  if (undoRecord_ && records != nullptr) closeRecord(*records, undoRecord_->id, RecordClosure::Released, u"");
  undoRecord_ = nullptr;
  undoFromRows_ = false;
  kit_.setEnabled(kUndoButton, false);
  return true;
}

OperationAnswer CMainDlg::undoBody() {
  ProgressReporter progress(progressBar());
  OperationContext context{[this](const std::function<void()>& work) { onWindow(work); }, fs_, indexList,
                           worker.cancelRequested, progress};
  RecordedOutcome outcome;
  if (records == nullptr) {
    outcome.answer = OperationAnswer::NothingDone;
    outcome.message = Text(kNoRecordStore);
  } else if (undoRecord_) {
    // kavrin-cli or a history window may have acted on the record since.
    Text gone = undoneElsewhere(*records, *undoRecord_);
    if (gone.empty())
      outcome = undoOperation(context, *records, *undoRecord_);
    else
      outcome.message = std::move(gone);
  } else if (undoFromRows_) {
    // Never past the rows that exist, whatever the project said.
    const std::size_t bound = static_cast<std::size_t>(std::max(RenamedToItem, 0));
    context.cancel = false;
    outcome = runRecorded(context, *records, planUndoFromRows(fs_, takeRowPaths(context, bound)), true);
  } else {
    outcome.answer = OperationAnswer::NothingDone;
  }
  onWindow([&] {
    if (outcome.answer == OperationAnswer::DestinationMissing)
      reportCaught(makeExcp(kErrDestinationMissing), false);
    else
      showOperationOutcome(outcome, OperationKind::Undo, true);
    indexList.setTestErrorCount(static_cast<int>(outcome.failures.size()));
    undoRecord_ = nullptr;
    undoFromRows_ = false;
    indexList.setUndoAvailable(false);
  });
  return outcome.answer;
}

void CMainDlg::showOperationOutcome(const RecordedOutcome& outcome, OperationKind kind, bool toRows) {
  // The list row a step of the record speaks of, when the list still shows it.
  const auto listRow = [&](const Step& step) -> std::optional<std::size_t> {
    if (kind == OperationKind::Undo) return rowOfUndoStep(indexList, step);
    if (step.row < indexList.size()) return step.row;
    return std::nullopt;
  };
  if (toRows && outcome.record) {
    std::unordered_map<std::uint32_t, const Step*> firstFailed;
    for (const Step& step : outcome.record->steps)
      if (step.state == StepState::Failed) firstFailed.emplace(step.row, &step);
    for (const RowFailure& failure : outcome.failures) {
      if (const std::optional<std::size_t> row = listRow(*firstFailed.at(failure.row)))
        indexList.setText(*row, IndexColumn::Result, Text(failurePrefix(kind)) + Text(fsErrorText(failure.error)));
    }
  }
  Text message = outcome.message;
  if (outcome.answer == OperationAnswer::Cancelled && outcome.record) {
    const std::vector<const Step*> leftAlone = rowsLeftAlone(*outcome.record);
    if (toRows) {
      for (const Step* step : leftAlone)
        if (const std::optional<std::size_t> row = listRow(*step))
          indexList.setText(*row, IndexColumn::Result, Text(cancelledResult(kind)));
    }
    // Closing the window asked for the cancel: the user is gone already.
    if (!closing_) {
      if (!message.empty()) message += u"\n\n";
      message += cancelCount(doneRows(*outcome.record), leftAlone.size(), kind);
    }
  }
  if (!outcome.failures.empty()) {
    if (!message.empty()) message += u"\n\n";
    message += failureCount(outcome.failures.size(), kind);
    if (toRows) message += u"\nThe Result column says why for each.";
  }
  if (!message.empty()) kit_.messageBox(message, u"Kavrin", MessageIcon::Warning, MessageButtons::Ok);
}

void CMainDlg::takeProjectUndo(bool undo, TextView recordId) {
  undoRecord_ = nullptr;
  undoFromRows_ = false;
  indexList.setUndoAvailable(false);
  if (!undo) return;
  if (!recordId.empty() && records != nullptr) {
    Text why;
    std::shared_ptr<OperationRecord> record = readSoundRecord(*records, recordId, why);
    if (record && mayBeUndone(*record)) return setUndoRecord(std::move(record));
  }
  if (destination.ChangeDestination == 0 && RenamedToItem > 0 && !indexList.empty()) {
    undoFromRows_ = true;
    indexList.setUndoAvailable(true);
    kit_.setEnabled(kUndoButton, true);
    return;
  }
  if (destination.ChangeDestination == 1)
    kit_.messageBox(Text(kProjectUndoUnused), u"Kavrin", MessageIcon::Information, MessageButtons::Ok);
}

void CMainDlg::restoreOperations() {
  if (records == nullptr || worker.running()) return;
  RecoverySearch search = takeRecovery(*records, [&](TextView id, TextView why) {
    kit_.messageBox(unreadableRecordText(records->folder(), id, why), u"Kavrin", MessageIcon::Warning,
                    MessageButtons::Ok);
  });
  if (search.recovery) {
    recovering_ = std::move(search.recovery);
    operationRows_ = static_cast<int>(recovering_->operation->rows);
    launch(kRecoverOperation);
    return;
  }
  if (!search.heldId.empty())
    kit_.messageBox(heldText(search.heldId, search.heldBy), u"Kavrin", MessageIcon::Information, MessageButtons::Ok);
  // Only the last operation can be undone here; the history reaches the others.
  if (std::shared_ptr<OperationRecord> last = lastUndoable(*records)) setUndoRecord(std::move(last));
  pruneRecords();
}

OperationAnswer CMainDlg::recoverBody() {
  // Held until the recovery has closed the operation.
  const std::shared_ptr<Recovery> recovery = std::exchange(recovering_, nullptr);
  if (!recovery || records == nullptr) return OperationAnswer::NothingDone;
  const std::size_t unknown = probeRecovery(fs_, *recovery);
  const std::shared_ptr<const OperationRecord> record = recovery->operation;
  MessageAnswer answer = MessageAnswer::Cancel;
  const Text place = placeText(*record);
  onWindow([&] {
    Text text = interruptedText(*record, unknown);
    if (!place.empty()) text += u"\nIts rows are in " + place + u".";
    text += u"\n\nYes: finish it.\nNo: reverse what was done.\nCancel: leave it as it is (the record is kept).";
    answer = kit_.messageBox(text, u"Kavrin", MessageIcon::Question, MessageButtons::YesNoCancel);
  });
  if (answer != MessageAnswer::Yes && answer != MessageAnswer::No) {
    const Text unparked = unparkedText(leaveRecovery(fs_, *records, *recovery));
    if (!unparked.empty())
      onWindow([&] { kit_.messageBox(unparked, u"Kavrin", MessageIcon::Information, MessageButtons::Ok); });
    return OperationAnswer::Done;
  }
  ProgressReporter progress(progressBar());
  worker.cancelRequested = false;
  const bool finish = answer == MessageAnswer::Yes;
  const RecordedOutcome outcome = runRecovery(fs_, *records, *recovery, finish, worker.cancelRequested, &progress);
  onWindow([&] {
    Text what = recoveryText(*record, place, finish, outcome);
    if (outcome.answer == OperationAnswer::Done && outcome.failures.empty() && outcome.message.empty()) {
      kit_.messageBox(what, u"Kavrin", MessageIcon::Information, MessageButtons::Ok);
    } else {
      RecordedOutcome told = outcome;
      told.message = outcome.message.empty() ? std::move(what) : what + u"\n\n" + outcome.message;
      showOperationOutcome(told, finish ? record->kind : OperationKind::Undo, false);
    }
    if (finish && outcome.record && outcome.record->kind != OperationKind::Undo) setUndoRecord(outcome.record);
  });
  return outcome.answer;
}

}  // namespace kavrin
