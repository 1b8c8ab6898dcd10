// The stored defaults and showing a replaced set of settings in the window.

#include <memory>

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

// Hidden (system) entries are shown when neither mask holds their bit.
void showAttribute(SourceListing& listing, std::uint32_t bit, bool shown) {
  if (shown) {
    listing.fileAttributeMask &= ~bit;
    listing.folderAttributeMask &= ~bit;
  } else {
    listing.fileAttributeMask |= bit;
    listing.folderAttributeMask |= bit;
  }
}

// The window's settings as the store keeps them. Showing hidden and system
// entries is kept by the source listing's masks alone.
StoredSettings storedSettings(const CMainDlg& dlg) {
  StoredSettings values;
  values.DefaultPath = dlg.DefaultPath;
  values.CurrentPath = dlg.currentPath;
  values.Destination = dlg.destination.Destination;
  values.ChangeDestination = dlg.destination.ChangeDestination;
  values.ShowHidenFiles = dlg.sourceListing.showHidden() ? 1 : 0;
  values.ShowSystemFiles = dlg.sourceListing.showSystem() ? 1 : 0;
  values.AlwaysOnTop = dlg.AlwaysOnTop;
  values.Duplicate = dlg.Duplicate;
  values.naming = dlg.settings;
  return values;
}

// DefaultPath is left out: it goes through setHome, and only from the store.
void takeStoredSettings(CMainDlg& dlg, const StoredSettings& values) {
  dlg.currentPath = values.CurrentPath;
  dlg.destination.Destination = values.Destination;
  dlg.destination.ChangeDestination = values.ChangeDestination;
  showAttribute(dlg.sourceListing, kAttrHidden, values.ShowHidenFiles == 1);
  showAttribute(dlg.sourceListing, kAttrSystem, values.ShowSystemFiles == 1);
  dlg.AlwaysOnTop = values.AlwaysOnTop;
  dlg.Duplicate = values.Duplicate;
  dlg.settings = values.naming;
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

void CMainDlg::resetToFactoryDefaults() {
  StoredSettings values = storedSettings(*this);
  resetToFactory(values);
  takeStoredSettings(*this, values);
  fixRules = FixNameRules();
  indexList.setTestErrorCount(0);
}

bool CMainDlg::loadStoredDefaults(const SettingsKey& key) {
  StoredSettings values = storedSettings(*this);
  const bool complete = readStoredSettings(key, values);
  setHome(values.DefaultPath);
  takeStoredSettings(*this, values);
  if (!complete) showError(kit_, kLoadFailure);
  return complete;
}

void CMainDlg::storeDefaults() {
  exchangeEditFields(true);
  stepFromBox();
  if (store == nullptr || !writeStoredSettings(*store, storedSettings(*this))) showError(kit_, kSaveFailure);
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
  if (!fs_.isFolder(currentPath)) currentPath = folderOfProgram(fs_.programFile());
  buildDriveList(true);
  applySettingsToWindow();
}

// Texts from a project file or the store may never have passed the typing
// checks; they are repaired quietly.
void CMainDlg::repairTemplateTexts() {
  if (!checks.validateStartFrom(Text(settings.StartFrom), true, false))
    settings.StartFrom = settings.numbers() ? u"1" : u"A";
  if (!checks.validateSuffix(settings.Suffix)) {
    settings.Suffix.clear();
    errorDetail.clear();  // nothing is reported
  }
  if (!checks.validateFormat(settings.Format, true, false)) settings.Format = u"/i";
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
  showAttribute(sourceListing, kAttrHidden, hidden);
  kit_.setChecked(kSystemCheck, system);
  showAttribute(sourceListing, kAttrSystem, system);
  sourceListing.listFiles = settings.Type == 1;
  sourceListing.listFolders = !sourceListing.listFiles;
  kit_.setControlText(kStepEdit, fromInt(settings.Step));
}

// During a project load this runs on the worker; the window thread does all
// of it, as the checks write their repairs back into the edit fields.
void CMainDlg::applySettingsToWindow() {
  onWindow([this] {
    repairTemplateTexts();
    showSettingsInControls();
    goToFolder(Text(currentPath));  // the folder tree may change currentPath
    exchangeEditFields(false);
  });
}

}  // namespace kavrin
