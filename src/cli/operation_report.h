#pragma once
// What the commands that act say about a recorded operation when it has
// run: its message, the steps it could not do, and the exit status.

#include <string>
#include <vector>

#include "cli/session.h"
#include "operations/recorded_operation.h"

namespace kavrin::cli {

// A step that failed: the row it belongs to and the entry it concerned.
struct StepFailure {
  std::uint32_t row = 0;
  Text path;
  Text result;  // "Error: Not undone: ..." and alike
};

// Each row's first failed step, in the order of the steps; kind decides
// the Result's prefix.
std::vector<StepFailure> stepFailures(const OperationRecord& record, OperationKind kind);
// The failed steps of entries inside a folder row (a file or folder of a
// copied tree), each with its own path: a row's first failure alone does
// not name them.
std::vector<StepFailure> innerFailures(const OperationRecord& record, OperationKind kind);

// The JSON array of failures.
std::string failuresJson(const std::vector<StepFailure>& failures);

// Writes the outcome's own message (the record could not be written, ...)
// and, when it was stopped by a signal, how to reverse what was done.
void noteOutcome(Session& session, const RecordedOutcome& outcome);

// 0 when every step was tried and none failed, the signal's status when it
// was stopped by one, else 1.
int exitStatusOf(const RecordedOutcome& outcome);

// Whether it was stopped between two steps by a signal.
bool stoppedBySignal(const RecordedOutcome& outcome);

}  // namespace kavrin::cli
