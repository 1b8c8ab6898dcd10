/*
 * Wraps the operations' record lookups for the command line. Records that cannot be read are
 * reported as session notes. It also finds an open operation whose record another process holds,
 * and prunes history by the limits stored in the settings.
 */
#include "cli/record_listing.h"

#include <chrono>

#include "operations/history_pruning.h"
#include "operations/operation_texts.h"
#include "operations/record_lookup.h"
#include "cli/native_services.h"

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

void pruneRecords(Session& session, TextView keep) {
  NativeSettingsStore store;
  const std::unique_ptr<SettingsKey> key = store.openKey();
  // The current time in nanoseconds since the system clock's epoch, the unit pruneHistory is
  // given.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  pruneHistory(session.records, historyLimits(key.get()), now, keep);
}

}  // namespace kavrin::cli
