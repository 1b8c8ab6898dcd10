#include "operations/recovery.h"

#include <algorithm>
#include <unordered_map>

#include "operations/aside_entries.h"
#include "operations/operation_plans.h"
#include "operations/record_reading.h"
#include "operations/record_writer.h"
#include "operations/step_runner.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

// A chain longer than this is not one recoveries make.
constexpr int kLongestChain = 64;

// The record filed under id when it is an operation that was cut short and
// nobody closed; anything else is dealt with here and answers null.
std::shared_ptr<OperationRecord> interruptedRecord(RecordStore& store, TextView id,
                                                   const std::function<void(TextView, TextView)>& unreadable) {
  Text why;
  std::shared_ptr<OperationRecord> record = readSoundRecord(store, id, why);
  if (!record) {
    unreadable(id, why);
    closeRecord(store, id, RecordClosure::Left, u"");
    return nullptr;
  }
  // It ended, or was closed, and only the seal was missing.
  if (record->end != RecordEnd::Open || record->closure != RecordClosure::None) {
    closeRecord(store, id, record->closure, record->closedBy);
    return nullptr;
  }
  return record;
}

// The user's operation behind a record: a record that reverses or finishes
// one that did not end, and that the user did not leave, is a recovery of
// it. (An undo from the history reverses only an operation left as it was,
// or one that ended.)
std::shared_ptr<OperationRecord> operationBehind(const RecordStore& store, std::shared_ptr<OperationRecord> record) {
  for (int link = 0; link < kLongestChain && !record->reverses.empty(); ++link) {
    Text why;
    std::shared_ptr<OperationRecord> target = readSoundRecord(store, record->reverses, why);
    if (!target || target->end != RecordEnd::Open || target->closure == RecordClosure::Left) break;
    record = std::move(target);
  }
  return record;
}

// The interrupted recoveries of the operation, oldest first: open records
// after it whose chain leads to it.
std::vector<std::shared_ptr<OperationRecord>> recoveriesOf(const RecordStore& store, const OperationRecord& operation) {
  std::vector<std::shared_ptr<OperationRecord>> found;
  for (const RecordName& name : store.list()) {
    if (name.id <= operation.id) break;  // newest first: the rest are older
    if (!name.open || store.held(name.id)) continue;
    Text why;
    std::shared_ptr<OperationRecord> record = readSoundRecord(store, name.id, why);
    if (record && record->end == RecordEnd::Open && record->closure == RecordClosure::None &&
        operationBehind(store, record)->id == operation.id)
      found.push_back(std::move(record));
  }
  std::reverse(found.begin(), found.end());
  return found;
}

bool makes(const Step& step) { return step.kind == StepKind::CopyFile || step.kind == StepKind::MakeFolder; }

// What the recoveries made, by path: the copies and folders a finish made
// anew, and those a reverse of an undo put back. The latest one counts.
std::unordered_map<Text, FileIdentity> madeByRecoveries(const Recovery& recovery) {
  std::unordered_map<Text, FileIdentity> made;
  for (const auto& record : recovery.recoveries)
    for (const Step& step : record->steps)
      if (makes(step) && step.made.exists()) made[pathKey(joinPath(record->base, step.to))] = step.made;
  return made;
}

// The temporaries of copies a recovery had not published yet.
void removeTemporaries(FileSystem& fs, const OperationRecord& record) {
  for (const Step& step : record.steps) {
    if (step.kind != StepKind::CopyFile || step.state != StepState::Pending || !isTemporaryName(step.temporary))
      continue;
    FileIdentity left;
    if (fs.identity(joinPath(record.base, step.temporary), left) == FsError::None && left.kind == EntryKind::File)
      fs.removeIfSame(record.base, step.temporary, left);
  }
}

void closeRecoveries(RecordStore& store, const Recovery& recovery, RecordClosure closure, TextView by) {
  for (const auto& record : recovery.recoveries) closeRecord(store, record->id, closure, by);
}

}  // namespace

RecoverySearch takeRecovery(RecordStore& store, const std::function<void(TextView id, TextView why)>& unreadable) {
  RecoverySearch search;
  for (const RecordName& name : store.list()) {
    if (!name.open || store.held(name.id)) continue;
    const std::shared_ptr<OperationRecord> record = interruptedRecord(store, name.id, unreadable);
    if (!record) continue;
    std::shared_ptr<OperationRecord> operation = operationBehind(store, record);
    if (operation->closure != RecordClosure::None) {
      // A later recovery closed the operation; this one was cut short.
      closeRecord(store, record->id, operation->closure, operation->closedBy);
      continue;
    }
    Text holder;
    std::unique_ptr<RecordHold> hold = store.hold(operation->id, holder);
    if (!hold) {
      search.heldId = operation->id;
      search.heldBy = std::move(holder);
      return search;
    }
    // Read again under the hold: a recovery that held it until now may
    // have closed it.
    Text why;
    operation = readSoundRecord(store, operation->id, why);
    if (!operation || operation->end != RecordEnd::Open || operation->closure != RecordClosure::None) continue;
    search.recovery = std::make_unique<Recovery>();
    search.recovery->operation = std::move(operation);
    search.recovery->recoveries = recoveriesOf(store, *search.recovery->operation);
    search.recovery->hold = std::move(hold);
    return search;
  }
  return search;
}

Text heldText(TextView id, TextView holder) {
  return u"The operation of record " + Text(id) + u" is being recovered by " + Text(holder) +
         u"; nothing was done here.";
}

std::size_t probeRecovery(FileSystem& fs, Recovery& recovery) {
  OperationRecord& operation = *recovery.operation;
  std::vector<StepState> recorded;
  recorded.reserve(operation.steps.size());
  for (const Step& step : operation.steps) recorded.push_back(step.state);
  restoreAsideEntries(fs, operation);
  for (const auto& record : recovery.recoveries) restoreAsideEntries(fs, *record);
  if (!recovery.recoveries.empty()) {
    const std::unordered_map<Text, FileIdentity> made = madeByRecoveries(recovery);
    for (Step& step : operation.steps) {
      const auto it = made.find(pathKey(joinPath(operation.base, step.to)));
      if (it != made.end()) {
        if (makes(step)) step.made = it->second;
        if (step.kind == StepKind::RemoveFile || step.kind == StepKind::RemoveFolder) step.expected = it->second;
      }
      if (step.state == StepState::Done) step.state = StepState::Pending;
    }
    for (const auto& record : recovery.recoveries) removeTemporaries(fs, *record);
  }
  const std::size_t unknown = probeRecord(fs, operation);
  recovery.found.clear();
  for (std::size_t i = 0; i < operation.steps.size(); ++i)
    if (operation.steps[i].state != recorded[i])
      recovery.found.push_back({static_cast<std::uint32_t>(i), operation.steps[i].state, operation.steps[i].error});
  return unknown;
}

RecordedOutcome runRecovery(FileSystem& fs, RecordStore& store, Recovery& recovery, bool finish,
                            const std::atomic<bool>& cancel, ProgressReporter* progress) {
  OperationRecord plan = finish ? planFinish(*recovery.operation) : planUndo(*recovery.operation);
  const RecordClosure closure = plan.kind == OperationKind::Undo ? RecordClosure::Undone : RecordClosure::Finished;
  // Closes the operation at its end (its plan names it); a recovery of it
  // left open after that is closed the same way when it is next found.
  RecordedOutcome outcome = runRecorded(fs, store, std::move(plan), true, cancel, progress, recovery.found);
  if (outcome.record) closeRecoveries(store, recovery, closure, outcome.record->id);
  return outcome;
}

std::vector<Unparked> leaveRecovery(FileSystem& fs, RecordStore& store, Recovery& recovery) {
  std::vector<Unparked> unparked = unpark(fs, *recovery.operation);
  // The recoveries first: one left open after its operation was left would
  // be taken for an operation of the user's own.
  closeRecoveries(store, recovery, RecordClosure::Left, u"");
  closeRecord(store, recovery.operation->id, RecordClosure::Left, u"", recovery.found);
  return unparked;
}

}  // namespace kavrin
