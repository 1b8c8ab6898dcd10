// The source list's commands: what it lists (Type, "H", "S", a whole
// subtree), its check marks, and handing its marked entry to the desktop.

#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {

// The index list is emptied without asking: its rows are of the other kind.
void CMainDlg::setType(SourceType type) {
  const bool files = type == SourceType::Files;
  settings.Type = files ? 1 : 0;
  kit_.setChecked(kFilesRadio, files);
  kit_.setChecked(kFoldersRadio, !files);
  kit_.setEnabled(kSuffixLabel, files);
  kit_.setEnabled(kSuffixEdit, files);
  indexList.clearAll();
  kit_.setEnabled(kUndoButton, false);
  sourceListing.setType(type);
}

void CMainDlg::onFilesType() { setType(SourceType::Files); }
void CMainDlg::onFoldersType() { setType(SourceType::Folders); }

// The box has already changed when its command comes; the listing follows
// it, and a box out of step with the listing is set back to what is shown.
void CMainDlg::onShowHidden() {
  if (kit_.isChecked(kHiddenCheck) != sourceListing.showHidden()) sourceListing.toggleShowHidden();
  kit_.setChecked(kHiddenCheck, sourceListing.showHidden());
}

void CMainDlg::onShowSystem() {
  if (kit_.isChecked(kSystemCheck) != sourceListing.showSystem()) sourceListing.toggleShowSystem();
  kit_.setChecked(kSystemCheck, sourceListing.showSystem());
}

void CMainDlg::onAddSubdirectoryFiles() {
  if (settings.files()) sourceListing.listSubtreeFiles();
}

void CMainDlg::onSourceCheckAll() { sourceList.setAllChecked(true); }
void CMainDlg::onSourceUncheckAll() { sourceList.setAllChecked(false); }

std::optional<Text> CMainDlg::markedSourcePath() const {
  const std::optional<std::size_t> marked = sourceList.markedRow();
  if (!marked || *marked >= sourceList.size()) return std::nullopt;
  return sourceList.entry(*marked).Path;
}

void CMainDlg::onSourceOpenDirectory() {
  if (const std::optional<Text> path = markedSourcePath(); path && shell) shell->showInFileManager(*path);
}

void CMainDlg::onSourcePreview() {
  if (const std::optional<Text> path = markedSourcePath(); path && shell) shell->shellOpen(*path);
}

}  // namespace kavrin
