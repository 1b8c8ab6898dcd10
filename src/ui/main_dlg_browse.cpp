// The left half of the window: folder tree, source list, path box, home,
// quick locations and deleting sources.

#include "ui/main_dlg.h"

namespace kavrin {

std::span<const CMainDlg::CommandRow> CMainDlg::browseCommands() { return {}; }

void CMainDlg::goToFolder(TextView) {}

void CMainDlg::setHome(TextView) {}

void CMainDlg::buildDriveList(bool) {}

}  // namespace kavrin
