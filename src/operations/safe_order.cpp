/*
 * Plans an in-place rename as steps written straight into the caller's record: failed and skipped
 * rows first, then chains and cycles, then rows held from outside. emitted_ marks rows that
 * already have their move, and waiting_ links each row to the row whose target is its source, so
 * both walks follow it.
 */
#include "operations/safe_order.h"

#include <limits>

#include "operations/step_runner.h"
#include "platform/file_system.h"

namespace kavrin {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

class SafeOrder {
 public:
  SafeOrder(const PassTargets& pass, const std::vector<RowPaths>& rows, OperationRecord& record)
      : pass_(pass), rows_(rows), record_(record), tag_(temporaryTag(record)), emitted_(rows.size(), false),
        waiting_(rows.size(), kNone) {
    // waiting_[q]: the row whose new name is q's source (at most one).
    for (std::uint32_t r = 0; r < rows.size(); ++r)
      if (pass.classes[r].holder == TargetHolder::Row) waiting_[pass.classes[r].row] = r;
  }

  void plan() {
    const std::uint32_t n = static_cast<std::uint32_t>(rows_.size());
    for (std::uint32_t r = 0; r < n; ++r) {
      const TargetClass& c = pass_.classes[r];
      if (c.holder == TargetHolder::NotMoved) failed(r, c.error);
      if (c.holder == TargetHolder::Same) skipped(r);
    }
    for (std::uint32_t r = 0; r < n; ++r) {
      if (emitted_[r]) continue;
      // After classification a row held by another row is either in a cycle or reached along a
      // chain from a Free row, so these two walks cover every such row.
      if (pass_.classes[r].holder == TargetHolder::Free) chain(r);
      else if (pass_.inCycle[r]) cycle(r);
    }
    for (std::uint32_t r = 0; r < n; ++r)
      if (pass_.classes[r].holder == TargetHolder::Outside) move(r, rows_[r].SourcePath, pass_.targets[r]);
  }

 private:
  // From the free end back along the rows that wait on each other.
  void chain(std::uint32_t head) {
    // For a→b with b free and c→a, waiting_ links a to c: a moves first, freeing its name for c.
    for (std::uint32_t r = head; r != kNone && !emitted_[r]; r = waiting_[r]) move(r, rows_[r].SourcePath, pass_.targets[r]);
  }

  // For a swap of rows 0 and 1 the steps are 0 to temporary, 1 to its target, then 0 from
  // temporary to its target; the temporary is numbered by the record's step count, so each cycle
  // gets its own.
  void cycle(std::uint32_t first) {
    const Text temporary = temporaryFor(rows_[first].SourcePath, tag_, record_.steps.size());
    move(first, rows_[first].SourcePath, temporary);
    for (std::uint32_t r = waiting_[first]; r != first; r = waiting_[r]) move(r, rows_[r].SourcePath, pass_.targets[r]);
    record_.steps.push_back(step(first, temporary, pass_.targets[first]));
  }

  Step step(std::uint32_t r, const Text& from, const Text& to) const {
    Step s;
    s.kind = StepKind::Move;
    s.row = r;
    s.from = from;
    s.to = to;
    s.expected = pass_.sources[r];
    return s;
  }

  void move(std::uint32_t r, const Text& from, const Text& to) {
    emitted_[r] = true;
    record_.steps.push_back(step(r, from, to));
  }

  void failed(std::uint32_t r, FsError error) {
    Step s = step(r, rows_[r].SourcePath, pass_.targets[r]);
    s.state = StepState::Failed;
    s.error = error;
    record_.steps.push_back(std::move(s));
  }

  void skipped(std::uint32_t r) {
    Step s = step(r, rows_[r].SourcePath, pass_.targets[r]);
    s.state = StepState::Skipped;
    record_.steps.push_back(std::move(s));
  }

  const PassTargets& pass_;
  const std::vector<RowPaths>& rows_;
  OperationRecord& record_;
  Text tag_;
  std::vector<bool> emitted_;
  std::vector<std::uint32_t> waiting_;
};

}  // namespace

OperationRecord planSafeRename(const PassTargets& pass, const std::vector<RowPaths>& rows, bool folders) {
  OperationRecord record;
  record.kind = OperationKind::Rename;
  record.folders = folders;
  record.rows = static_cast<std::uint32_t>(rows.size());
  record.id = newRecordId();
  // One step per row plus one extra per cycle; a cycle has at least two rows, so there are at most
  // n/2 extra steps.
  record.steps.reserve(rows.size() + rows.size() / 2 + 1);
  SafeOrder(pass, rows, record).plan();
  return record;
}

OperationRecord planSafeRename(const FileSystem& fs, const std::vector<RowPaths>& rows, bool folders) {
  return planSafeRename(classifyTargets(fs, rows), rows, folders);
}

}  // namespace kavrin
