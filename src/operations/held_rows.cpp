/*
 * Uses the pass's target classification to mark rows whose new name is taken by another row's
 * source (or by the row itself, in another case). After a run, the step record turns these marks
 * back into "OK".
 */
#include "operations/held_rows.h"

#include <vector>

#include "indexlist/index_list.h"
#include "naming/test_pass.h"
#include "operations/row_snapshot.h"
#include "operations/target_classifier.h"

namespace kavrin {
namespace {

constexpr TextView kCaseOnly = u"Error: Only the letter case changes (renamed in a safe order)";
constexpr TextView kHeldPrefix = u"Error: Held by row ";

// A row that holds its own new name only changes case. Other holders are shown counting from 1, so
// holder index 2 reads "Held by row 3".
Text heldText(std::size_t row, std::size_t holder) {
  if (row == holder) return Text(kCaseOnly);
  return Text(kHeldPrefix) + fromInt(static_cast<std::int64_t>(holder) + 1) + u" of the list (renamed in a safe order)";
}

}  // namespace

bool isHeldByRowsResult(TextView result) { return result == kCaseOnly || result.starts_with(kHeldPrefix); }

std::size_t markRowsHeldByRows(IndexList& list, const FileSystem& fs) {
  const std::size_t n = list.size();
  std::vector<RowPaths> rows;
  rows.reserve(n);
  // Each row is classified by its source path and its previewed new name.
  for (std::size_t r = 0; r < n; ++r) rows.push_back({list.row(r).SourcePath, list.row(r).Preview});
  const PassTargets pass = classifyTargets(fs, rows);
  std::size_t held = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const TargetClass& c = pass.classes[r];
    const Text& result = list.row(r).Result;
    // Only rows whose test said the target exists are relabelled; any other Result is left alone.
    if (c.holder != TargetHolder::Row || (result != kResultFileExists && result != kResultFolderExists)) continue;
    list.setText(r, IndexColumn::Result, heldText(r, c.row));
    ++held;
  }
  return held;
}

void markSafeOrderDone(IndexList& list, const OperationRecord& record) {
  // A row is through when its last step (the hop from a temporary name, for
  // a cycle's first row) is done.
  std::vector<StepState> last(list.size(), StepState::Pending);
  // Later steps of a row overwrite earlier ones, so the state of its last step wins. Steps naming
  // a row beyond the list are ignored.
  for (const Step& step : record.steps)
    if (step.row < last.size()) last[step.row] = step.state;
  // Only rows carrying a held mark change; a held row whose last step is not done keeps its mark.
  for (std::size_t r = 0; r < list.size(); ++r)
    if (last[r] == StepState::Done && isHeldByRowsResult(list.row(r).Result))
      list.setText(r, IndexColumn::Result, Text(kResultOk));
}

}  // namespace kavrin
