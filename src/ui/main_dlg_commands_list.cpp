// The index list's own edits: moves by the step box, removals, check all.
// Moves leave the undo record alone; a removal that empties the list gives
// it up (the list does that), and the "Undo" button follows here.

#include <algorithm>

#include "naming/template_checks.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

constexpr std::int32_t kMinStep = 1;
constexpr std::int32_t kMaxStep = 100;

}  // namespace

// The step box is read at the moment of the command. Like its spinner, it
// holds positions 1 to 100 only; a box that cannot be read keeps the last
// step.
std::size_t CMainDlg::stepFromBox() {
  if (const std::optional<Text> text = kit_.controlText(kStepEdit)) {
    if (const std::optional<std::int32_t> value = readDecimalStart(*text)) settings.Step = *value;
  }
  settings.Step = std::clamp(settings.Step, kMinStep, kMaxStep);
  return static_cast<std::size_t>(settings.Step);
}

void CMainDlg::onStepChanged() { stepFromBox(); }

void CMainDlg::onMoveUp() { indexList.moveSelectedUp(stepFromBox()); }

void CMainDlg::onMoveDown() { indexList.moveSelectedDown(stepFromBox()); }

// A step beyond the list's length: the first selected row lands at the top
// and the others keep their distance to it.
void CMainDlg::onMoveTop() { indexList.moveSelectedUp(indexList.size() + 100); }

void CMainDlg::onMoveBottom() { indexList.moveSelectedDown(indexList.size() + 100); }

void CMainDlg::onRemoveSelected() {
  indexList.removeSelected();
  disableUndoWhenEmpty();
}

void CMainDlg::onRemoveChecked() {
  if (!indexList.removeChecked())
    kit_.messageBox(u"No checked  item has been found!", u"Kavrin", MessageIcon::Warning, MessageButtons::Ok);
  disableUndoWhenEmpty();
}

void CMainDlg::onClearAll() {
  indexList.clearAll();
  disableUndoWhenEmpty();
}

void CMainDlg::onCheckAllItems() { indexList.setAllChecked(true); }

void CMainDlg::onUncheckAllItems() { indexList.setAllChecked(false); }

void CMainDlg::onIndexListDeleteKey() {
  if (indexList.markedRow()) onRemoveSelected();
}

void CMainDlg::disableUndoWhenEmpty() {
  if (indexList.empty()) kit_.setEnabled(kUndoButton, false);
}

}  // namespace kavrin
