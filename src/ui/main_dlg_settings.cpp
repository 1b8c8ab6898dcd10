// The stored defaults and showing a replaced set of settings in the window.

#include "ui/main_dlg.h"

namespace kavrin {

std::span<const CMainDlg::CommandRow> CMainDlg::settingsCommands() { return {}; }

void CMainDlg::applySettingsToWindow() {}

void CMainDlg::applyAlwaysOnTop(bool) {}

void CMainDlg::initialiseSettings() {}

}  // namespace kavrin
