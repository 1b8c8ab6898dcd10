#include "cli/record_listing.h"

#include "operations/operation_texts.h"
#include "operations/record_lookup.h"

namespace kavrin::cli {

std::shared_ptr<OperationRecord> findInterrupted(Session& session) {
  return takeInterrupted(session.records, [&](TextView id, TextView why) {
    session.note(unreadableRecordText(session.records.folder(), id, why));
  });
}

std::optional<Text> runningOperation(const Session& session) {
  for (const RecordName& name : session.records.list())
    if (name.open && session.records.held(name.id)) return name.id;
  return std::nullopt;
}

}  // namespace kavrin::cli
