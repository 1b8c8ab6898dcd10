// The six popup menus: items, numbers and texts in the order shown.

#include "ui/popup_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kavrin::testing {
namespace {

// "3007 Open Directory|-|..." with "-" for a separator.
std::string describe(const std::vector<MenuItem>& items) {
  std::string out;
  for (const MenuItem& item : items) {
    // A bar goes only between items, so an empty menu describes as an empty string and a one-item
    // menu has no bar at all.
    if (!out.empty()) out += "|";
    // An item whose command is 0 counts as a separator and its text is ignored; any other item
    // gives its number, a space and its text in UTF-8, such as "3014 Save List".
    out += item.command == 0 ? "-" : std::to_string(item.command) + " " + toUtf8(item.text);
  }
  return out;
}

TEST(PopupMenus, ItemsInTheirOrder) {
  struct Case {
    const char* name;
    // A std::function holds the plain menu builders and also the lambdas that fix folderTreeMenu's
    // flag to true or false.
    std::function<std::vector<MenuItem>()> build;
    const char* items;
  };
  const Case cases[] = {
      {"index list", indexListMenu,
       "3007 Open Directory|-|3008 Move Top|1030 Move Up|1017 Move Down|3009 Move Bottom|-|"
       "3010 Remove Selected Items|3011 Delete Selected Sources|-|3012 Check All Items|3013 UnCheck All Items|-|"
       "3014 Save List|-|3031 Operation History..."},
      {"source list", sourceListMenu, "3004 Preview|3003 Open Directory|-|3005 Check All|3006 UnCheck All"},
      {"tree, files", [] { return folderTreeMenu(true); },
       "3000 Set as Home Directory|-|3001 Add Subdirectories Files|-|3002 Explore Folder"},
      {"tree, folders", [] { return folderTreeMenu(false); }, "3000 Set as Home Directory|-|3002 Explore Folder"},
      {"quick locations", quickLocationsMenu, "3015 Desktop|3016 Documents|3017 User Profile|-|3018 Explore"},
      // "<Index><Name>" comes before "<Name><Index>", against their numbers.
      {"format", formatMenu,
       "3019 <Index>|3021 <Index><Name>|3020 <Name><Index>|3022 IMAGE000<Index>|3023 Track<Index>|"
       "3024 Song <Index>|-|3025 Help"},
      {"project", projectMenu,
       "3026 Save Project|3027 Load Project|-|3028 Set As Defaults|3029 Reset Defaults|-|"
       "3030 Remove Saved Settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each whole menu is compared as one string, so a failure prints the full order of both menus,
    // and SCOPED_TRACE names the menu.
    EXPECT_EQ(describe(c.build()), c.items);
  }
}

}  // namespace
}  // namespace kavrin::testing
