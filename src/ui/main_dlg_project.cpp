// Project files and the index list export.

#include "ui/main_dlg.h"

namespace kavrin {

std::span<const CMainDlg::CommandRow> CMainDlg::projectCommands() { return {}; }

int CMainDlg::saveProject() { return 1; }

int CMainDlg::loadProject() { return 1; }

}  // namespace kavrin
