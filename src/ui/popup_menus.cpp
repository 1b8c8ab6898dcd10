/*
 * Builds the main window's popup menus as MenuItem lists, made anew on each call, so a caller may
 * change its copy freely. formatPresets is one static table, and formatMenu takes its labels and
 * their order from it, so the presets are listed in only one place. Separators are
 * default-constructed items placed between groups.
 */
#include "ui/popup_menus.h"

#include "ui/control_numbers.h"

namespace kavrin {
namespace {

// A default-constructed item; the menus treat such an item as a separator.
MenuItem separator() { return {}; }

}  // namespace

// The array is static, so the span stays valid for the whole program. Its order is the menu's
// order, for example 3021 before 3020.
std::span<const FormatPreset> formatPresets() {
  static constexpr FormatPreset kPresets[] = {
      {kMenuFormatIndex, u"<Index>", u"/i"},
      {kMenuFormatIndexName, u"<Index><Name>", u"/i - /n"},
      {kMenuFormatNameIndex, u"<Name><Index>", u"/n - /i"},
      {kMenuFormatImage, u"IMAGE000<Index>", u"IMAGE000/i"},
      {kMenuFormatTrack, u"Track<Index>", u"Track/i"},
      {kMenuFormatSong, u"Song <Index>", u"Song /i"},
  };
  return kPresets;
}

// Move Up and Move Down carry the kUpButton and kDownButton numbers, so picking them sends the
// same command as those buttons.
std::vector<MenuItem> indexListMenu() {
  return {
      {kMenuIndexOpenDirectory, u"Open Directory"},
      separator(),
      {kMenuMoveTop, u"Move Top"},
      {kUpButton, u"Move Up"},
      {kDownButton, u"Move Down"},
      {kMenuMoveBottom, u"Move Bottom"},
      separator(),
      {kMenuRemoveSelectedItems, u"Remove Selected Items"},
      {kMenuDeleteSelectedSources, u"Delete Selected Sources"},
      separator(),
      {kMenuCheckAllItems, u"Check All Items"},
      {kMenuUncheckAllItems, u"UnCheck All Items"},
      separator(),
      {kMenuSaveList, u"Save List"},
      separator(),
      {kMenuHistory, u"Operation History..."},
  };
}

std::vector<MenuItem> sourceListMenu() {
  return {
      {kMenuSourcePreview, u"Preview"},
      {kMenuSourceOpenDirectory, u"Open Directory"},
      separator(),
      {kMenuSourceCheckAll, u"Check All"},
      {kMenuSourceUncheckAll, u"UnCheck All"},
  };
}

// files true gives five items (Set as Home, separator, Add Subdirectories Files, separator,
// Explore Folder); false gives three.
std::vector<MenuItem> folderTreeMenu(bool files) {
  std::vector<MenuItem> items{{kMenuSetAsHome, u"Set as Home Directory"}};
  if (files) {
    items.push_back(separator());
    items.push_back({kMenuAddSubdirectoryFiles, u"Add Subdirectories Files"});
  }
  items.push_back(separator());
  items.push_back({kMenuExploreFolder, u"Explore Folder"});
  return items;
}

std::vector<MenuItem> quickLocationsMenu() {
  return {
      {kMenuDesktop, u"Desktop"},
      {kMenuDocuments, u"Documents"},
      {kMenuUserProfile, u"User Profile"},
      separator(),
      {kMenuExploreCurrent, u"Explore"},
  };
}

std::vector<MenuItem> formatMenu() {
  std::vector<MenuItem> items;
  // Six presets, then a separator and Help: eight items, in the table's order.
  for (const FormatPreset& preset : formatPresets()) items.push_back({preset.command, preset.label});
  items.push_back(separator());
  items.push_back({kMenuFormatHelp, u"Help"});
  return items;
}

// Remove Saved Settings sits behind its own separator, apart from the defaults pair.
std::vector<MenuItem> projectMenu() {
  return {
      {kMenuSaveProject, u"Save Project"},
      {kMenuLoadProject, u"Load Project"},
      separator(),
      {kMenuSetAsDefaults, u"Set As Defaults"},
      {kMenuResetDefaults, u"Reset Defaults"},
      separator(),
      {kMenuRemoveSavedSettings, u"Remove Saved Settings"},
  };
}

}  // namespace kavrin
