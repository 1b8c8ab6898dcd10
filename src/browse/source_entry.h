#pragma once
// One row of the source list: an entry of the current folder.

#include "platform/text.h"

namespace kavrin {

struct SourceEntry {
  Text Index;     // its running number, zero-padded
  Text FileName;  // name with extension, no folder
  Text Path;      // full path
  bool checked = false;
  bool selected = false;
};

}  // namespace kavrin
