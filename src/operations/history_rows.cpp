/*
 * Groups a record's steps by the index-list row they belong to. One forward pass notes each row's
 * first and last step, its first failure reason, and whether any step was done or is still
 * pending; a second pass turns those flags into an outcome. The name and outcome texts read back
 * into the record through the stored step indices, so they need the same record the rows were
 * built from.
 */
#include "operations/history_rows.h"

#include <unordered_map>

#include "platform/path.h"

namespace kavrin {
namespace {

struct Tally {
  bool done = false;
  bool pending = false;
};

}  // namespace

std::vector<HistoryRow> historyRows(const OperationRecord& record) {
  std::vector<HistoryRow> rows;
  std::vector<Tally> tallies;
  std::unordered_map<std::uint32_t, std::size_t> byRow;
  byRow.reserve(record.rows);
  for (std::size_t i = 0; i < record.steps.size(); ++i) {
    const Step& step = record.steps[i];
    // emplace leaves an existing entry alone, so a row keeps the position of its first step; a
    // fresh row starts with first and last step both at i.
    const auto [it, fresh] = byRow.emplace(step.row, rows.size());
    if (fresh) {
      rows.push_back({step.row, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)});
      tallies.push_back({});
    }
    HistoryRow& row = rows[it->second];
    Tally& tally = tallies[it->second];
    row.lastStep = static_cast<std::uint32_t>(i);
    // Only the first failed step's error is kept; a later failure still marks the row Failed.
    if (step.state == StepState::Failed && row.error == FsError::None) row.error = step.error;
    if (step.state == StepState::Failed) row.outcome = RowOutcome::Failed;
    tally.done = tally.done || step.state == StepState::Done;
    tally.pending = tally.pending || step.state == StepState::Pending;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A Failed outcome set during the pass is final and is not recomputed from the flags.
    if (rows[i].outcome == RowOutcome::Failed) continue;
    const Tally& tally = tallies[i];
    // No pending step gives Done, even when the steps were only skipped. Done then Pending gives
    // PartlyDone; Pending alone gives NotDone.
    rows[i].outcome = !tally.pending ? RowOutcome::Done : tally.done ? RowOutcome::PartlyDone : RowOutcome::NotDone;
  }
  return rows;
}

Text rowOldName(const OperationRecord& record, const HistoryRow& row) {
  return fileName(record.steps[row.firstStep].from);
}

Text rowNewName(const OperationRecord& record, const HistoryRow& row) {
  const Step& first = record.steps[row.firstStep];
  // A move through a temporary name ends at its last step's to; other kinds keep the first step's
  // relative to as written.
  if (first.kind == StepKind::Move) return fileName(record.steps[row.lastStep].to);
  return first.to;
}

Text rowOutcomeText(const HistoryRow& row) {
  switch (row.outcome) {
    case RowOutcome::Done: return u"Done";
    case RowOutcome::PartlyDone: return u"Partly done";
    case RowOutcome::NotDone: return u"Not done";
    case RowOutcome::Failed: break;
  }
  // Failed breaks out of the switch and lands here with the error text.
  return u"Error: " + Text(fsErrorText(row.error));
}

}  // namespace kavrin
