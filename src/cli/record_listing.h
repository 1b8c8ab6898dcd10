#pragma once
// The records as the command line finds them.

#include <memory>
#include <optional>

#include "cli/session.h"
#include "operations/operation_record.h"

namespace kavrin::cli {

// The operation that did not end, found as the window finds it when it
// starts; a record of one that cannot be acted on is reported and left.
std::shared_ptr<OperationRecord> findInterrupted(Session& session);

// The id of an operation that another process is running now, if any.
std::optional<Text> runningOperation(const Session& session);

// Deletes the records beyond the history's limits (the window's settings),
// as the window does after a rename; keep is spared whatever its age.
void pruneRecords(Session& session, TextView keep);

}  // namespace kavrin::cli
