#pragma once
// Finding the records that can be acted on, as every front end does at its
// start: an operation that did not end (for recovery) and the last
// operation (for its undo). A record is acted on only when readSoundRecord
// (record_reading.h) hands it back.

#include <functional>
#include <memory>

#include "operations/operation_record.h"
#include "platform/record_store.h"

namespace kavrin {

// Goes through the records of operations that did not end and that no live
// process holds, newest first. One that cannot be acted on is handed to
// unreadable (its id and why) and closed as left; one that ended and only
// missed its seal is sealed. Answers the first that really was interrupted,
// or nothing.
std::shared_ptr<OperationRecord> takeInterrupted(RecordStore& store,
                                                 const std::function<void(TextView id, TextView why)>& unreadable);

// The last operation when its undo can still act: the newest sealed record,
// if it is a rename or a copy that ended and that nothing has undone,
// finished or given up since. Only the newest counts.
std::shared_ptr<OperationRecord> lastUndoable(const RecordStore& store);
// The same; when the newest sealed record cannot be read, unreadable says
// which it is and why ("... is damaged at byte 812"), else it stays empty.
std::shared_ptr<OperationRecord> lastUndoable(const RecordStore& store, Text& unreadable);

// Whether a record read from a project file's undo keys may be undone.
bool mayBeUndone(const OperationRecord& record);

}  // namespace kavrin
