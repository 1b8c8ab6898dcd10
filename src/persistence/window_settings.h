#pragma once
// The main window's settings that the settings store and a project file
// both keep, each under the name of its field.

#include <cstdint>

#include "naming/naming_settings.h"
#include "platform/text.h"

namespace kavrin {

struct WindowSettings {
  Text DefaultPath;
  Text CurrentPath;
  Text Destination;
  std::int32_t ChangeDestination = 0;
  std::int32_t AlwaysOnTop = 0;
  std::int32_t Duplicate = 0;
  std::int32_t ShowHidenFiles = 0;
  std::int32_t ShowSystemFiles = 0;
  // Type, AutomaticDigit, Numeric, StartFrom, Format, Suffix and Step (the
  // step box's position, a signed 16-bit value).
  NamingSettings naming;
};

}  // namespace kavrin
