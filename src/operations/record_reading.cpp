#include "operations/record_reading.h"

#include <optional>

#include "operations/operation_plans.h"
#include "operations/record_codec.h"
#include "platform/record_store.h"

namespace kavrin {
namespace {

bool filedSealed(const RecordStore& store, TextView id) {
  for (const RecordName& name : store.list())
    if (name.id == id) return !name.open;
  return false;
}

// Where the record is damaged, if it is: a frame that failed its check; or,
// in a record filed as sealed (its writer wrote all of it first), an end cut
// short or missing. Only a closure appended later may be torn after the End
// frame or after an earlier closure; an open record is torn by its crash.
std::optional<std::size_t> damageAt(const RecordStore& store, TextView id, const ParsedRecord& parsed) {
  if (parsed.reading == RecordReading::Damaged) return parsed.stoppedAt;
  const bool unended = !parsed.endRead && parsed.record.closure == RecordClosure::None;
  if (unended && filedSealed(store, id)) return parsed.stoppedAt;
  return std::nullopt;
}

}  // namespace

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
  if (const std::optional<std::size_t> at = damageAt(store, id, parsed)) {
    why = u"it is damaged at byte " + fromInt(static_cast<std::int64_t>(*at));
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
