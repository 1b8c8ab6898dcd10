#pragma once
// What an operation did to each of its rows, as the history's details list
// them: the row's old name, its new name, and how it ended. Built once per
// record in one pass over its steps; the texts are made only for the rows
// a view shows.

#include <cstdint>
#include <vector>

#include "operations/operation_record.h"
#include "platform/fs_error.h"
#include "platform/text.h"

namespace kavrin {

enum class RowOutcome : std::uint8_t { Done, PartlyDone, NotDone, Failed };

struct HistoryRow {
  std::uint32_t row = 0;        // the index-list row (from 0)
  std::uint32_t firstStep = 0;  // its first step in the record
  std::uint32_t lastStep = 0;   // its last step
  RowOutcome outcome = RowOutcome::NotDone;
  FsError error = FsError::None;  // Failed: the first reason
};

// The rows of record in the order of their first steps.
std::vector<HistoryRow> historyRows(const OperationRecord& record);

// The row's entry before and after: file names for a rename (a move through
// a temporary name shows where it ended), the top entry below the
// destination for a copy.
Text rowOldName(const OperationRecord& record, const HistoryRow& row);
Text rowNewName(const OperationRecord& record, const HistoryRow& row);
// "Done", "Partly done", "Not done", "Error: <reason>".
Text rowOutcomeText(const HistoryRow& row);

}  // namespace kavrin
