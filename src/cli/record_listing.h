#pragma once
// The records as the command line finds them.

#include <memory>

#include "cli/session.h"
#include "operations/operation_record.h"

namespace kavrin::cli {

// The operation that did not end, found as the window finds it when it
// starts; a record of one that cannot be acted on is reported and left.
std::shared_ptr<OperationRecord> findInterrupted(Session& session);

}  // namespace kavrin::cli
