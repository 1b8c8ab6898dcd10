#pragma once
// Which folders the tree shows: those whose attributes share no bit with the
// folder mask of the listing rules. The same mask keeps folders out of the
// source list; the tree takes a copy whenever the rules change.

#include <cstdint>

#include "platform/file_system.h"

namespace kavrin {

struct ListingRules {
  std::uint32_t folderAttributeMask = kAttrHidden | kAttrSystem;

  // The mask that the "ShowHidenFiles" and "ShowSystemFiles" settings call
  // for: a bit is in it exactly when its kind of entry is not shown.
  static ListingRules fromSettings(bool showHidden, bool showSystem) {
    ListingRules rules;
    rules.folderAttributeMask = 0;
    if (!showHidden) rules.folderAttributeMask |= kAttrHidden;
    if (!showSystem) rules.folderAttributeMask |= kAttrSystem;
    return rules;
  }
};

}  // namespace kavrin
