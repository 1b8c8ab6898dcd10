/*
 * Wires the main dialog together and runs its core commands: callbacks on this object link the
 * listing, folder tree and template checks, and onCommand looks up handlers in the per-area
 * tables. Closing and destruction cancel the worker and keep the window thread serving until it
 * ends, because the worker reaches the window through that thread.
 */
#include "ui/main_dlg.h"

#include <utility>

#include "ui/validation_report.h"
#include "ui/control_numbers.h"

namespace kavrin {

// Members start in declaration order, so sourceList, settings and errorDetail exist before the
// listing and checks that take them; the lambdas capture only this and run later.
CMainDlg::CMainDlg(WindowKit& kit, FileSystem& fs)
    : sourceListing(fs, sourceList),
      folderTree(fs, [this](const Text& folder) { sourceListing.listFolder(folder); }),
      currentPath(folderTree.CurrentPath),
      checks(settings, errorDetail, [this] { writeTemplateControls(); }),
      kit_(kit),
      fs_(fs) {
  // The tree reads folders by the listing's hidden and system rules as they
  // are at each read.
  folderTree.setRulesSource([this] { return sourceListing.listingRules(); });
}

CMainDlg::~CMainDlg() {
  // A worker still running would use this object: wait for it as close() does.
  if (worker.running()) close();
}

std::span<const CMainDlg::CommandRow> CMainDlg::coreCommands() {
  static constexpr CommandRow kCommands[] = {
      {kPreviewButton, &CMainDlg::onPreview},
      {kRenameButton, &CMainDlg::onRename},
      {kUndoButton, &CMainDlg::onUndo},
      {kCancelButton, &CMainDlg::onCancel},
      {kAddAllButton, &CMainDlg::onAddAll},
      {kAddCheckedButton, &CMainDlg::onAddChecked},
      {kAddSelectedButton, &CMainDlg::onAddSelected},
      {kRemoveDuplicatesButton, &CMainDlg::onRemoveDuplicates},
      {kChangeDestinationCheck, &CMainDlg::onChangeDestination},
      {kDuplicateCheck, &CMainDlg::onDuplicate},
  };
  // The span points into a static array, so it stays valid after the call returns.
  return kCommands;
}

void CMainDlg::onCommand(int number) {
  // The first table holding number wins, so a number listed in two tables runs only the earlier
  // table's handler.
  for (auto table : {coreCommands(), browseCommands(), settingsCommands(), projectCommands(), windowCommands()}) {
    for (const CommandRow& row : table) {
      if (row.number == number) {
        (this->*row.handler)();
        return;
      }
    }
  }
}

bool CMainDlg::exchangeEditFields(bool save) {
  if (save) return readTemplateControls();
  writeTemplateControls();
  return true;
}

int CMainDlg::close() {
  closing_ = true;
  worker.cancelRequested = true;
  // Serving messages instead of blocking lets the worker's calls onto the window thread finish, so
  // the worker can see the cancel and end.
  kit_.serveUntil([this] { return !worker.running(); });
  return 2;
}

void CMainDlg::onCancel() { worker.cancelRequested = true; }

bool CMainDlg::readTemplateControls() {
  Text* const targets[] = {&destination.Destination, &currentPath, &settings.Format, &settings.Suffix,
                           &settings.StartFrom};
  const int controls[] = {kDestinationEdit, kCurrentPathEdit, kFormatEdit, kSuffixEdit, kStartFromEdit};
  // targets and controls pair by index, so both arrays must keep the same order; a field that
  // fails stops the loop with the earlier settings already replaced.
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    std::optional<Text> text = kit_.controlText(controls[i]);
    if (!text) return false;
    *targets[i] = std::move(*text);
  }
  return true;
}

void CMainDlg::writeTemplateControls() {
  const Text* const sources[] = {&destination.Destination, &currentPath, &settings.Format, &settings.Suffix,
                                 &settings.StartFrom};
  const int controls[] = {kDestinationEdit, kCurrentPathEdit, kFormatEdit, kSuffixEdit, kStartFromEdit};
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    if (!kit_.setControlText(controls[i], *sources[i])) {
      kit_.beep();
      kit_.setFocus(controls[i]);
      return;
    }
  }
}

void CMainDlg::reportCaught(const CExcp& excp, bool keepBalloon) {
  // Taking the detail out empties errorDetail, so the next report starts without it.
  const Text detail = std::exchange(errorDetail, Text());
  const BalloonHandle balloon = showValidationError(kit_, excp, detail);
  if (keepBalloon) openBalloon = balloon;
}

void CMainDlg::enableDestinationControls(bool on) {
  for (int control : {kDestinationEdit, kDestinationLabel, kDestinationButton, kExploreButton, kDuplicateCheck,
                      kRemoveDuplicatesButton})
    kit_.setEnabled(control, on);
}

}  // namespace kavrin
