#pragma once
// Numbers of the main window's edit fields that the template checks and their
// reports point at. The main window itself is kMainWindow (report_kinds.h).

#include "platform/report_kinds.h"

namespace kavrin {

inline constexpr int kSuffixEdit = 1039;
inline constexpr int kDestinationEdit = 1040;
inline constexpr int kFormatEdit = 1041;
inline constexpr int kCurrentPathEdit = 1042;
inline constexpr int kStartFromEdit = 1043;

}  // namespace kavrin
