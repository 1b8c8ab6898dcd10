#pragma once
// Reading a record back from the store before anything acts on it: only a
// record that is ours, of this format, whole as far as its plan goes, sound
// (no step reaches where its kind may not) and named as it is filed is
// handed back. Everything else gets a reason the user can read.

#include <memory>

#include "operations/operation_record.h"
#include "platform/text.h"

namespace kavrin {

class RecordStore;

// The record filed under id, or null with why set ("it is damaged").
std::shared_ptr<OperationRecord> readSoundRecord(const RecordStore& store, TextView id, Text& why);

}  // namespace kavrin
