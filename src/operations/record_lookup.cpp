/*
 * Finds records to act on by walking the store's list in order: takeInterrupted reads each open,
 * unheld record through readSoundRecord, closes unreadable ones as left and seals ones that
 * already ended, returning the first still open; lastUndoable looks only at the first sealed
 * record listed and returns it when mayBeUndone holds and it ended.
 */
#include "operations/record_lookup.h"

#include "operations/record_reading.h"
#include "operations/record_writer.h"

namespace kavrin {

std::shared_ptr<OperationRecord> takeInterrupted(RecordStore& store,
                                                 const std::function<void(TextView id, TextView why)>& unreadable) {
  for (const RecordName& name : store.list()) {
    if (!name.open || store.held(name.id)) continue;
    Text why;
    std::shared_ptr<OperationRecord> record = readSoundRecord(store, name.id, why);
    if (!record) {
      unreadable(name.id, why);
      // Closing it as left seals it, so later scans, which skip records not open, do not hand it
      // to unreadable again.
      closeRecord(store, name.id, RecordClosure::Left, u"");
      continue;
    }
    if (record->end != RecordEnd::Open) {  // it ended; only the seal was missing
      closeRecord(store, name.id, record->closure, record->closedBy);
      continue;
    }
    return record;
  }
  return nullptr;
}

bool mayBeUndone(const OperationRecord& record) {
  return record.kind != OperationKind::Undo && record.closure == RecordClosure::None;
}

std::shared_ptr<OperationRecord> lastUndoable(const RecordStore& store, Text& unreadable) {
  for (const RecordName& name : store.list()) {
    if (name.open) continue;
    Text why;
    std::shared_ptr<OperationRecord> last = readSoundRecord(store, name.id, why);
    if (!last) unreadable = u"the record " + name.id + u" of the last operation cannot be used: " + why;
    if (last && mayBeUndone(*last) && last->end != RecordEnd::Open) return last;
    // Returns at the first sealed record whether or not it qualifies, so an older record is never
    // offered.
    return nullptr;  // only the last operation can be undone
  }
  return nullptr;
}

std::shared_ptr<OperationRecord> lastUndoable(const RecordStore& store) {
  Text unreadable;
  return lastUndoable(store, unreadable);
}

}  // namespace kavrin
