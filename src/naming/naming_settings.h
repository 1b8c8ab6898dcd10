#pragma once
// The settings that describe the new names. Field names are the keys under
// which the settings store and the project file keep them.

#include <cstdint>

#include "platform/text.h"

namespace kavrin {

struct NamingSettings {
  std::int32_t Type = 1;            // 1 files, 0 folders
  std::int32_t Numeric = 1;         // 1 numbers, 0 letters
  std::int32_t AutomaticDigit = 1;  // 1: pad every index text to the pass's width
  Text StartFrom = u"1";            // first index value, in the index's own writing
  Text Format = u"/i";              // template: "/i" "/I" index, "/n" "/N" old name
  Text Suffix;                      // files only: new extension; empty keeps each file's own
  std::int32_t Step = 1;            // distance of list moves, 1 to 100

  bool operator==(const NamingSettings&) const = default;
  bool numbers() const { return Numeric == 1; }
  bool files() const { return Type == 1; }
};

}  // namespace kavrin
