// Files and folders handed in from outside: the command line and drops from
// a file manager. What is taken goes through the same steps as ">>" (the
// insert position, the duplicate rule, the selection), on the window thread
// at once: a hand-in is a list of names already chosen, with no folder to
// read and nothing to cancel.

#include <algorithm>

#include "ui/main_dlg.h"

namespace kavrin {
namespace {

void reportRefused(WindowKit& kit, std::span<const RefusedItem> refused) {
  if (!refused.empty()) kit.messageBox(refusalMessage(refused), u"Kavrin", MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace

void CMainDlg::browseTo(TextView folder) {
  goToFolder(folder);
  exchangeEditFields(false);
}

void CMainDlg::addHandedIn(std::span<const FoundPath> found, std::vector<RefusedItem>& refused) {
  const bool permitted = destination.ChangeDestination == 1 && Duplicate == 1;
  kavrin::addHandedIn(indexList, found, !settings.files(), permitted, refused);
}

void CMainDlg::openHandedIn(std::span<const Text> paths, TextView workingFolder) {
  if (operationRunning()) return;
  HandIn in = checkHandedIn(fs_, paths, workingFolder);
  if (in.found.size() == 1 && in.found.front().folder) {
    browseTo(in.found.front().path);
  } else if (!in.found.empty()) {
    browseTo(containingFolder(in.found.front().path));
    addHandedIn(in.found, in.refused);
  }
  reportRefused(kit_, in.refused);
}

void CMainDlg::onDropOnIndexList(const DroppedItems& items) {
  if (operationRunning()) return;
  HandIn in = checkHandedIn(fs_, items.paths, TextView(), items.notLocal);
  addHandedIn(in.found, in.refused);
  reportRefused(kit_, in.refused);
}

// Only one place can be browsed to: the other items are not reported unless
// none of them could be used.
void CMainDlg::onDropOnBrowser(const DroppedItems& items) {
  if (operationRunning()) return;
  const HandIn in = checkHandedIn(fs_, items.paths, TextView(), items.notLocal);
  const auto folder = std::find_if(in.found.begin(), in.found.end(), [](const FoundPath& p) { return p.folder; });
  if (folder != in.found.end())
    browseTo(folder->path);
  else if (!in.found.empty())
    browseTo(containingFolder(in.found.front().path));
  else
    reportRefused(kit_, in.refused);
}

}  // namespace kavrin
