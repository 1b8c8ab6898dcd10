// "Delete Selected Sources": the sources behind the selected rows go to the
// trash, never deleted outright. No desktop asks or shows progress for the
// trash, so we do both; a row leaves the list only when its source really
// went to the trash.

#include <algorithm>
#include <unordered_set>

#include "platform/path.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

Text confirmation(std::size_t count) {
  if (count == 1) return u"Are you sure you want to move the source of the selected item to the trash?";
  return u"Are you sure you want to move the sources of the " + fromInt(static_cast<std::int64_t>(count)) +
         u" selected items to the trash?";
}

// Reasons shown under the report: a message box taller than the screen
// shows none, and the first few say what went wrong.
constexpr std::size_t kReasonsShown = 5;

Text failureReport(std::size_t count, const std::vector<Text>& reasons) {
  const Text what = count == 1 ? Text(u"1 source") : fromInt(static_cast<std::int64_t>(count)) + u" sources";
  Text report = what + u" could not be moved to the trash; their items stay in the index list, selected.";
  for (std::size_t i = 0; i < reasons.size() && i < kReasonsShown; ++i)
    report += (i == 0 ? u"\n\n" : u"\n") + reasons[i];
  if (reasons.size() > kReasonsShown) report += u"\n\u2026";
  return report;
}

}  // namespace

void CMainDlg::onDeleteSources() {
  std::vector<std::size_t> selected;
  for (std::size_t row = 0; row < indexList.size(); ++row)
    if (indexList.row(row).selected) selected.push_back(row);
  if (selected.empty() || !shell) return;
  if (!giveUpUndo(true)) return;
  kit_.setEnabled(kUndoButton, indexList.undoAvailable());

  if (kit_.messageBox(confirmation(selected.size()), u"Kavrin", MessageIcon::Question, MessageButtons::YesNo) ==
      MessageAnswer::Yes) {
    std::vector<Text> reasons;
    const std::vector<std::size_t> trashed = trashSources(selected, reasons);
    indexList.removeRows(trashed);
    if (trashed.size() == selected.size()) {
      indexList.setAllSelected(false);
      indexList.setMarkedRow(std::nullopt);
    } else {
      kit_.messageBox(failureReport(selected.size() - trashed.size(), reasons), u"Kavrin", MessageIcon::Warning,
                      MessageButtons::Ok);
    }
  }
  if (refreshCurrent) refreshCurrent();
}

// From the bottom row up. A source named by several rows goes once; its
// other rows leave with it.
std::vector<std::size_t> CMainDlg::trashSources(const std::vector<std::size_t>& rows, std::vector<Text>& reasons) {
  kit_.setWaitCursor(true);
  kit_.setProgressRange(kProgressBar, static_cast<int>(rows.size()));
  std::unordered_set<Text> gone;
  std::vector<std::size_t> trashed;
  int done = 0;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const Text& source = indexList.row(*row).SourcePath;
    const Text key = pathKey(source);
    TrashOutcome outcome{gone.contains(key), {}};
    if (!outcome.trashed) outcome = shell->moveToTrash(source);
    if (outcome.trashed) {
      gone.insert(key);
      trashed.push_back(*row);
    } else if (reasons.size() <= kReasonsShown && !outcome.reason.empty() &&
               std::find(reasons.begin(), reasons.end(), outcome.reason) == reasons.end()) {
      reasons.push_back(std::move(outcome.reason));
    }
    kit_.setProgressPosition(kProgressBar, ++done);
  }
  kit_.setProgressPosition(kProgressBar, 0);
  kit_.setWaitCursor(false);
  std::reverse(trashed.begin(), trashed.end());
  return trashed;
}

}  // namespace kavrin
