// Rows held up only by other rows of the list: the test pass's Result of
// ours for them, and the question before "Rename" that offers to rename the
// whole list in a safe order (safe_order.h).

#include "naming/test_pass.h"
#include "operations/row_snapshot.h"
#include "operations/target_classifier.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

constexpr TextView kCaseOnly = u"Error: Only the letter case changes (renamed in a safe order)";
constexpr TextView kHeldPrefix = u"Error: Held by row ";

Text heldText(std::size_t row, std::size_t holder) {
  if (row == holder) return Text(kCaseOnly);
  return Text(kHeldPrefix) + fromInt(static_cast<std::int64_t>(holder) + 1) + u" of the list (renamed in a safe order)";
}

bool isHeldText(const Text& result) { return result == kCaseOnly || result.starts_with(kHeldPrefix); }

}  // namespace

std::size_t CMainDlg::markRowsHeldByRows() {
  const std::size_t n = indexList.size();
  std::vector<RowPaths> rows;
  rows.reserve(n);
  for (std::size_t r = 0; r < n; ++r) rows.push_back({indexList.row(r).SourcePath, indexList.row(r).Preview});
  const PassTargets pass = classifyTargets(fs_, rows);
  std::size_t held = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const TargetClass& c = pass.classes[r];
    const Text& result = indexList.row(r).Result;
    if (c.holder != TargetHolder::Row || (result != kResultFileExists && result != kResultFolderExists)) continue;
    indexList.setText(r, IndexColumn::Result, heldText(r, c.row));
    ++held;
  }
  return held;
}

bool CMainDlg::askSafeOrder() {
  const Text count = fromInt(static_cast<std::int64_t>(heldByRows_));
  const Text text =
      count + (heldByRows_ == 1 ? u" row is" : u" rows are") +
      u" held up only by other rows of the list: their new names are still the old names of rows this rename "
      u"takes away.\n\n"
      u"Yes: rename the whole list in a safe order (each chain from its free end, each swap or cycle through a "
      u"hidden temporary name); rows whose new name is taken by anything else still fail.\n"
      u"No: go on as usual.\n"
      u"Cancel: do not rename.";
  switch (kit_.messageBox(text, u"Testing...", MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes: safeOrder_ = true; return true;
    case MessageAnswer::No: return true;
    default: return false;
  }
}

void CMainDlg::markSafeOrderDone(const RecordedOutcome& outcome) {
  if (!outcome.record) return;
  // A row is through when its last step (the hop from a temporary name, for
  // a cycle's first row) is done.
  std::vector<StepState> last(indexList.size(), StepState::Pending);
  for (const Step& step : outcome.record->steps)
    if (step.row < last.size()) last[step.row] = step.state;
  for (std::size_t r = 0; r < indexList.size(); ++r)
    if (last[r] == StepState::Done && isHeldText(indexList.row(r).Result))
      indexList.setText(r, IndexColumn::Result, Text(kResultOk));
}

}  // namespace kavrin
