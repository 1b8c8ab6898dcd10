// The commands of the buttons and menus that belong to no other area: the
// popup menus, format presets and help, the destination chooser, "Top",
// "Automatic", the list edits and the shell actions.

#include "ui/main_dlg.h"

namespace kavrin {

std::span<const CMainDlg::CommandRow> CMainDlg::windowCommands() { return {}; }

void CMainDlg::onIndexListContextMenu(bool) {}

void CMainDlg::onSourceListContextMenu(bool) {}

void CMainDlg::onTreeContextMenu() {}

}  // namespace kavrin
