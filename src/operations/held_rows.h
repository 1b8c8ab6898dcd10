#pragma once
// Rows of a rename in place held up only by other rows of the list: after
// the test pass their Result says which row holds the new name (such rows
// go through in a safe order, safe_order.h), and after a rename in a safe
// order those that went through read "OK" again. The window and the command
// line mark them alike.

#include <cstddef>

#include "operations/operation_record.h"

namespace kavrin {

class FileSystem;
class IndexList;

// Rows whose test found their new name taken, when what takes it is the
// source of another row of the list. Answers how many.
std::size_t markRowsHeldByRows(IndexList& list, const FileSystem& fs);

// Whether a Result is one markRowsHeldByRows gives.
bool isHeldByRowsResult(TextView result);

// The marked rows whose last step record shows done read "OK".
void markSafeOrderDone(IndexList& list, const OperationRecord& record);

}  // namespace kavrin
