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

}  // namespace kavrin::cli
