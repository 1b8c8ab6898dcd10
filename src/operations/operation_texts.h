#pragma once
// How an operation and its outcome are put into words, the same in the
// window and on the command line: what a record did, what an interrupted
// one had done, and what a failed row reads in its Result.

#include <cstddef>

#include "operations/operation_record.h"
#include "platform/text.h"

namespace kavrin {

// "Error: Not renamed: " and alike, put before the reason of a failed row.
TextView failurePrefix(OperationKind kind);
// "2 rows were not renamed." and alike.
Text failureCount(std::size_t rows, OperationKind kind);

// After a cancel: the Result of a row left alone ("Not renamed: the
// operation was cancelled"), and the counts ("The operation was cancelled:
// 4 rows were renamed, 6 rows were not renamed.").
TextView cancelledResult(OperationKind kind);
Text cancelCount(std::size_t done, std::size_t notDone, OperationKind kind);

// "1 row", "3 rows".
Text rowCount(std::size_t n);

// "renaming 3 rows in place", "copying 2 rows into /media/stick",
// "undoing an operation of 3 rows".
Text describeOperation(const OperationRecord& record);

// Rows with at least one step done.
std::size_t doneRows(const OperationRecord& record);

// What an interrupted record had done when it stopped, after probeRecord
// (unknownSteps: the steps the disk could not tell).
Text interruptedText(const OperationRecord& record, std::size_t unknownSteps);

// Why a record of an operation that did not end is not acted on.
Text unreadableRecordText(TextView folder, TextView id, TextView why);

}  // namespace kavrin
