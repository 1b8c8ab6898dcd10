// Handing an index-list row, the current folder or the destination to the
// desktop: open it with its program, or show it in the file manager. The
// desktop's answer is not examined; without shell services nothing starts.

#include "platform/path.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin {
namespace {

// Where the marked row's file is now: after a rename in place that has not
// been undone, under its new name in its old folder.
std::optional<Text> markedRowFile(const IndexList& list, bool renamedInPlace) {
  const std::optional<std::size_t> marked = list.markedRow();
  if (!marked || *marked >= list.size()) return std::nullopt;
  const IndexItem& item = list.row(*marked);
  if (renamedInPlace) return folderPrefix(item.SourcePath) + item.Preview;
  return item.SourcePath;
}

}  // namespace

void CMainDlg::onIndexOpenDirectory() {
  const bool renamedInPlace = destination.ChangeDestination == 0 && indexList.undoAvailable();
  const std::optional<Text> file = markedRowFile(indexList, renamedInPlace);
  if (file && shell) shell->showInFileManager(*file);
}

void CMainDlg::onIndexListDoubleClick() {
  const bool renamedInPlace = destination.ChangeDestination == 0 && indexList.undoAvailable();
  const std::optional<Text> file = markedRowFile(indexList, renamedInPlace);
  if (file && shell) shell->shellOpen(*file);
}

void CMainDlg::onExploreCurrent() {
  if (shell) shell->shellOpen(currentPath);
}

// The missing destination's balloon is not kept as openBalloon: moving the
// window leaves it up, the next balloon replaces it.
void CMainDlg::onExploreDestination() {
  if (!fs_.isFolder(destination.Destination)) {
    reportCaught(makeExcp(kErrDestinationMissing), false);
    return;
  }
  if (shell) shell->shellOpen(destination.Destination);
}

}  // namespace kavrin
