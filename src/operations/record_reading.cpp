#include "operations/record_reading.h"

#include "operations/operation_plans.h"
#include "operations/record_codec.h"
#include "platform/record_store.h"

namespace kavrin {

std::shared_ptr<OperationRecord> readSoundRecord(const RecordStore& store, TextView id, Text& why) {
  const std::optional<std::string> bytes = store.read(id);
  if (!bytes) {
    why = u"it cannot be read";
    return nullptr;
  }
  ParsedRecord parsed = parseRecord(*bytes);
  if (parsed.reading == RecordReading::NotOurs || parsed.reading == RecordReading::OtherVersion) {
    why = parsed.reading == RecordReading::NotOurs ? u"it is not an operation record of this program"
                                                   : u"it was written by another version of this program";
    return nullptr;
  }
  if (!parsed.planWhole || !recordIsSound(parsed.record)) {
    why = u"it is damaged";
    return nullptr;
  }
  if (parsed.record.id != id) {
    why = u"it names another record";
    return nullptr;
  }
  return std::make_shared<OperationRecord>(std::move(parsed.record));
}

}  // namespace kavrin
