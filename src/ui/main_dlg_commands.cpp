// The commands of the buttons and menus that belong to no other area: the
// popup menus, format presets and help, the destination chooser,
// "Automatic", "Num" and "Let", the typing checks of the template fields and
// the hooks of the dialogs the front end owns. The list edits and the shell
// actions have files of their own.

#include "platform/path.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/popup_menus.h"
#include "ui/template_typing.h"

namespace kavrin {

std::span<const CMainDlg::CommandRow> CMainDlg::windowCommands() {
  static constexpr CommandRow kCommands[] = {
      {kAboutButton, &CMainDlg::onAbout},
      {kClearAllButton, &CMainDlg::onClearAll},
      {kRemoveCheckedButton, &CMainDlg::onRemoveChecked},
      {kDestinationButton, &CMainDlg::onChooseDestination},
      {kDownButton, &CMainDlg::onMoveDown},
      {kExploreButton, &CMainDlg::onExploreDestination},
      {kFormatHelpButton, &CMainDlg::onFormatMenu},
      {kQuickLocationsButton, &CMainDlg::onQuickLocationsMenu},
      {kLoadButton, &CMainDlg::onProjectMenu},
      {kRemoveSelectedButton, &CMainDlg::onRemoveSelected},
      {kUpButton, &CMainDlg::onMoveUp},
      {kAutomaticCheck, &CMainDlg::onAutomatic},
      {kSuffixEdit, &CMainDlg::onSuffixChanged},
      {kFormatEdit, &CMainDlg::onFormatChanged},
      {kStartFromEdit, &CMainDlg::onStartFromChanged},
      {kStepEdit, &CMainDlg::onStepChanged},
      {kStepUpDown, &CMainDlg::onStepChanged},
      {kNumbersRadio, &CMainDlg::onNumbers},
      {kLettersRadio, &CMainDlg::onLetters},
      {kFixNameButton, &CMainDlg::onFixName},
      {kMenuIndexOpenDirectory, &CMainDlg::onIndexOpenDirectory},
      {kMenuMoveTop, &CMainDlg::onMoveTop},
      {kMenuMoveBottom, &CMainDlg::onMoveBottom},
      {kMenuRemoveSelectedItems, &CMainDlg::onRemoveSelected},
      {kMenuCheckAllItems, &CMainDlg::onCheckAllItems},
      {kMenuUncheckAllItems, &CMainDlg::onUncheckAllItems},
      {kMenuExploreCurrent, &CMainDlg::onExploreCurrent},
      {kMenuFormatIndex, &CMainDlg::onFormatPreset<kMenuFormatIndex>},
      {kMenuFormatNameIndex, &CMainDlg::onFormatPreset<kMenuFormatNameIndex>},
      {kMenuFormatIndexName, &CMainDlg::onFormatPreset<kMenuFormatIndexName>},
      {kMenuFormatImage, &CMainDlg::onFormatPreset<kMenuFormatImage>},
      {kMenuFormatTrack, &CMainDlg::onFormatPreset<kMenuFormatTrack>},
      {kMenuFormatSong, &CMainDlg::onFormatPreset<kMenuFormatSong>},
      {kMenuFormatHelp, &CMainDlg::onFormatHelp},
      {kMenuHistory, &CMainDlg::onHistory},
  };
  return kCommands;
}

void CMainDlg::runMenu(const std::vector<MenuItem>& items, MenuPlace place, int control) {
  const int chosen = kit_.popupMenu(items, place, control);
  if (chosen != 0) onCommand(chosen);
}

void CMainDlg::onIndexListContextMenu(bool hitRow) {
  if (!hitRow) indexList.setMarkedRow(std::nullopt);
  if (!indexList.markedRow()) return;
  runMenu(indexListMenu(), MenuPlace::AtCursor, kIndexListControl);
}

void CMainDlg::onSourceListContextMenu(bool hitRow) {
  if (!hitRow) sourceList.setMarkedRow(std::nullopt);
  if (!sourceList.markedRow()) return;
  runMenu(sourceListMenu(), MenuPlace::AtCursor, kSourceListControl);
}

void CMainDlg::onTreeContextMenu() {
  runMenu(folderTreeMenu(settings.files()), MenuPlace::BelowTreeSelection, kFolderTree);
}

void CMainDlg::onFormatMenu() { runMenu(formatMenu(), MenuPlace::BelowControl, kFormatHelpButton); }

void CMainDlg::onQuickLocationsMenu() {
  runMenu(quickLocationsMenu(), MenuPlace::BelowControl, kQuickLocationsButton);
}

void CMainDlg::onProjectMenu() { runMenu(projectMenu(), MenuPlace::BelowControl, kLoadButton); }

// Every field is written again, so text typed elsewhere and not yet taken
// into its setting is replaced; the writes raise the fields' typing checks.
template <int command>
void CMainDlg::onFormatPreset() {
  for (const FormatPreset& preset : formatPresets())
    if (preset.command == command) settings.Format = preset.format;
  exchangeEditFields(false);
}

void CMainDlg::onFormatHelp() {
  kit_.messageBox(
      u"     /i\tSet number here\n     /n\tSet file name here\n\nExample1:     IMAGE00 /i\nExample2:     /i Song "
      u"/n\n\nAt least one /i expression must be used.",
      u"Format Help", MessageIcon::Question, MessageButtons::Ok);
}

void CMainDlg::onAutomatic() {
  settings.AutomaticDigit = settings.AutomaticDigit == 1 ? 0 : 1;
  kit_.setChecked(kAutomaticCheck, settings.AutomaticDigit == 1);
}

// The start value is written in the index's own writing, so switching the
// writing starts it afresh.
void CMainDlg::onNumbers() {
  settings.Numeric = 1;
  kit_.setChecked(kNumbersRadio, true);
  kit_.setChecked(kLettersRadio, false);
  settings.StartFrom = u"1";
  exchangeEditFields(false);
}

void CMainDlg::onLetters() {
  settings.Numeric = 0;
  kit_.setChecked(kNumbersRadio, false);
  kit_.setChecked(kLettersRadio, true);
  settings.StartFrom = u"A";
  exchangeEditFields(false);
}

// Paths compare as the file system names entries: exactly, here. So a
// destination inside the current folder, or the same folder written with a
// trailing separator, is accepted. The chooser opens at the destination, or
// at the current folder while there is none.
void CMainDlg::onChooseDestination() {
  const Text& start = fs_.isFolder(destination.Destination) ? destination.Destination : currentPath;
  const std::optional<Text> chosen = kit_.chooseFolder(u"Please select target directory:", start);
  if (!chosen) return;
  if (samePath(*chosen, currentPath)) {
    kit_.messageBox(u"Destination path cannot be same as Source path", u"Kavrin", MessageIcon::Warning,
                    MessageButtons::Ok);
    return;
  }
  destination.Destination = *chosen;
  exchangeEditFields(false);
}

void CMainDlg::onAbout() {
  if (showAbout) showAbout();
}

void CMainDlg::onFixName() {
  if (showFixName) showFixName();
}

void CMainDlg::onStartFromChanged() { templateEditChanged(kit_, checks, TemplateField::StartFrom, openBalloon); }
void CMainDlg::onFormatChanged() { templateEditChanged(kit_, checks, TemplateField::Format, openBalloon); }
void CMainDlg::onSuffixChanged() { templateEditChanged(kit_, checks, TemplateField::Suffix, openBalloon); }

}  // namespace kavrin
