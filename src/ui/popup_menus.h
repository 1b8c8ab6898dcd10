#pragma once
// The main window's six popup menus as data: the menu items' command
// numbers, and each menu's items in the order they are shown. A separator is
// an item with command 0.

#include <span>
#include <vector>

#include "platform/window_kit.h"

namespace kavrin {

// Menu items that exist only in a menu (numbers below 3000 are controls;
// the index-list menu also reuses the "UP" and "Down" buttons).
inline constexpr int kMenuSetAsHome = 3000;
inline constexpr int kMenuAddSubdirectoryFiles = 3001;
inline constexpr int kMenuExploreFolder = 3002;
inline constexpr int kMenuSourceOpenDirectory = 3003;
inline constexpr int kMenuSourcePreview = 3004;
inline constexpr int kMenuSourceCheckAll = 3005;
inline constexpr int kMenuSourceUncheckAll = 3006;
inline constexpr int kMenuIndexOpenDirectory = 3007;
inline constexpr int kMenuMoveTop = 3008;
inline constexpr int kMenuMoveBottom = 3009;
inline constexpr int kMenuRemoveSelectedItems = 3010;
inline constexpr int kMenuDeleteSelectedSources = 3011;
inline constexpr int kMenuCheckAllItems = 3012;
inline constexpr int kMenuUncheckAllItems = 3013;
inline constexpr int kMenuSaveList = 3014;
inline constexpr int kMenuDesktop = 3015;
inline constexpr int kMenuDocuments = 3016;
inline constexpr int kMenuUserProfile = 3017;
inline constexpr int kMenuExploreCurrent = 3018;
inline constexpr int kMenuFormatIndex = 3019;
inline constexpr int kMenuFormatNameIndex = 3020;
inline constexpr int kMenuFormatIndexName = 3021;
inline constexpr int kMenuFormatImage = 3022;
inline constexpr int kMenuFormatTrack = 3023;
inline constexpr int kMenuFormatSong = 3024;
inline constexpr int kMenuFormatHelp = 3025;
inline constexpr int kMenuSaveProject = 3026;
inline constexpr int kMenuLoadProject = 3027;
inline constexpr int kMenuSetAsDefaults = 3028;
inline constexpr int kMenuResetDefaults = 3029;
inline constexpr int kMenuRemoveSavedSettings = 3030;
// The history of the recorded operations (index list menu, and Ctrl+H).
inline constexpr int kMenuHistory = 3031;

// A format preset: its menu item and the Format text it sets.
struct FormatPreset {
  int command;
  const char16_t* label;
  const char16_t* format;
};

// In the format menu's order (which is not the order of the numbers).
std::span<const FormatPreset> formatPresets();

std::vector<MenuItem> indexListMenu();
std::vector<MenuItem> sourceListMenu();
// "Add Subdirectories Files" and its separator only while files are indexed.
std::vector<MenuItem> folderTreeMenu(bool files);
std::vector<MenuItem> quickLocationsMenu();
std::vector<MenuItem> formatMenu();
std::vector<MenuItem> projectMenu();

}  // namespace kavrin
