// The stored defaults and showing a replaced set of settings in the window.

#include <memory>
#include <optional>

#include "naming/pass_setup.h"
#include "persistence/stored_defaults.h"
#include "platform/path.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/popup_menus.h"

namespace kavrin {
namespace {

constexpr TextView kSaveFailure =
    u"Fatal error setting cannot be saved to registry!\nPlease try set defaults again after restart.";
constexpr TextView kLoadFailure =
    u"Fatal error setting cannot be load from registry!\nPlease apply \"Set Defaults\" again.";

void showError(WindowKit& kit, TextView text) {
  kit.messageBox(text, u"Kavrin", MessageIcon::Error, MessageButtons::Ok);
}

// The folder the program's file lies in, without a trailing separator
// (unless it is the root).
Text folderOfProgram(const Text& programFile) {
  const std::size_t separator = lastSeparator(programFile);
  if (separator == TextView::npos) return Text();
  return separator == 0 ? pathRoot(programFile) : programFile.substr(0, separator);
}

// Where the window opens when no stored folder is there. The program's own
// folder is a build folder or /usr/bin here, no place users rename in: the
// user's pictures, else the home folder, take its place; the program's folder
// stays only for a dialog without the desktop's services.
Text startFolder(ShellServices* shell, const FileSystem& fs) {
  for (const SpecialFolder which : {SpecialFolder::Pictures, SpecialFolder::Profile}) {
    const std::optional<Text> folder = shell != nullptr ? shell->specialFolder(which) : std::nullopt;
    if (folder && fs.isFolder(*folder)) return *folder;
  }
  return folderOfProgram(fs.programFile());
}

}  // namespace

std::span<const CMainDlg::CommandRow> CMainDlg::settingsCommands() {
  static constexpr CommandRow kCommands[] = {
      {kTopCheck, &CMainDlg::onTop},
      {kMenuSetAsDefaults, &CMainDlg::storeDefaults},
      {kMenuResetDefaults, &CMainDlg::resetDefaults},
      {kMenuRemoveSavedSettings, &CMainDlg::removeStoredDefaults},
  };
  return kCommands;
}

void CMainDlg::onTop() {
  AlwaysOnTop = AlwaysOnTop != 0 ? 0 : 1;
  applyAlwaysOnTop(AlwaysOnTop != 0);
}

void CMainDlg::applyAlwaysOnTop(bool onTop) {
  onWindow([&] {
    kit_.setAlwaysOnTop(onTop);
    kit_.setChecked(kTopCheck, onTop);
  });
}

WindowSettings CMainDlg::windowSettings() const {
  WindowSettings values;
  values.DefaultPath = DefaultPath;
  values.CurrentPath = currentPath;
  values.Destination = destination.Destination;
  values.ChangeDestination = destination.ChangeDestination;
  values.ShowHidenFiles = sourceListing.showHidden() ? 1 : 0;
  values.ShowSystemFiles = sourceListing.showSystem() ? 1 : 0;
  values.AlwaysOnTop = AlwaysOnTop;
  values.Duplicate = Duplicate;
  values.naming = settings;
  return values;
}

void CMainDlg::takeWindowSettings(const WindowSettings& values) {
  currentPath = values.CurrentPath;
  destination.Destination = values.Destination;
  destination.ChangeDestination = values.ChangeDestination;
  sourceListing.setShown(kAttrHidden, values.ShowHidenFiles == 1);
  sourceListing.setShown(kAttrSystem, values.ShowSystemFiles == 1);
  AlwaysOnTop = values.AlwaysOnTop;
  Duplicate = values.Duplicate;
  settings = values.naming;
}

void CMainDlg::resetToFactoryDefaults() {
  StoredSettings values = windowSettings();
  resetToFactory(values);
  takeWindowSettings(values);
  fixRules = FixNameRules();
  indexList.setTestErrorCount(0);
}

bool CMainDlg::loadStoredDefaults(const SettingsKey& key) {
  StoredSettings values = windowSettings();
  const bool complete = readStoredSettings(key, values);
  setHome(values.DefaultPath);
  takeWindowSettings(values);
  if (!complete) showError(kit_, kLoadFailure);
  return complete;
}

void CMainDlg::storeDefaults() {
  exchangeEditFields(true);
  stepFromBox();
  if (store == nullptr || !writeStoredSettings(*store, windowSettings())) showError(kit_, kSaveFailure);
}

void CMainDlg::removeStoredDefaults() {
  if (store != nullptr) store->removeKey();
}

// The rows go the way "< All <" takes them, undo record included: the
// renamed rows it refers to are gone, so an undo could not reverse anything.
void CMainDlg::resetDefaults() {
  indexList.clearAll();
  resetToFactoryDefaults();
  sourceListing.listFiles = true;
  sourceListing.listFolders = true;
  DefaultPath.clear();
  kit_.serveUntil([this] { return !worker.running(); });
  applySettingsToWindow();
}

void CMainDlg::initialiseSettings() {
  resetToFactoryDefaults();
  if (const std::unique_ptr<SettingsKey> key = store != nullptr ? store->openKey() : nullptr) {
    if (!loadStoredDefaults(*key)) resetToFactoryDefaults();
  }
  worker.cancelRequested = false;
  indexList.setUndoAvailable(false);
  RenamedToItem = 0;
  workerOperation = kNoOperation;
  sourceListing.listFiles = true;
  sourceListing.listFolders = true;
  if (!fs_.isFolder(currentPath)) currentPath = startFolder(shell, fs_);
  buildDriveList(true);
  applySettingsToWindow();
}

void CMainDlg::showSettingsInControls() {
  kit_.setChecked(kAutomaticCheck, settings.AutomaticDigit != 0);
  kit_.setChecked(kDuplicateCheck, Duplicate != 0);
  enableDestinationControls(destination.ChangeDestination != 0);
  kit_.setChecked(kChangeDestinationCheck, destination.ChangeDestination != 0);
  kit_.setEnabled(kSuffixLabel, settings.Type != 0);
  kit_.setEnabled(kSuffixEdit, settings.Type != 0);
  kit_.setChecked(kFilesRadio, settings.Type == 1);
  kit_.setChecked(kFoldersRadio, settings.Type == 0);
  applyAlwaysOnTop(AlwaysOnTop != 0);
  kit_.setChecked(kNumbersRadio, settings.Numeric == 1);
  kit_.setChecked(kLettersRadio, settings.Numeric == 0);
  kit_.setEnabled(kUndoButton, indexList.undoAvailable());
  kit_.setEnabled(kCancelButton, false);
  // Set, not toggled: applying the same settings twice shows the same entries.
  const bool hidden = sourceListing.showHidden();
  const bool system = sourceListing.showSystem();
  kit_.setChecked(kHiddenCheck, hidden);
  sourceListing.setShown(kAttrHidden, hidden);
  kit_.setChecked(kSystemCheck, system);
  sourceListing.setShown(kAttrSystem, system);
  sourceListing.listFiles = settings.Type == 1;
  sourceListing.listFolders = !sourceListing.listFiles;
  kit_.setControlText(kStepEdit, fromInt(settings.Step));
}

// During a project load this runs on the worker; the window thread does all
// of it, as the checks write their repairs back into the edit fields.
void CMainDlg::applySettingsToWindow() {
  onWindow([this] {
    // Texts from a project file or the store may never have passed the
    // typing checks; they are repaired quietly.
    repairTemplateTexts(settings, checks, errorDetail);
    showSettingsInControls();
    goToFolder(Text(currentPath));  // the folder tree may change currentPath
    exchangeEditFields(false);
  });
}

}  // namespace kavrin
