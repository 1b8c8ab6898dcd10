#pragma once
// What a project file keeps besides the rows: the settings of section "Main",
// named by their keys. The key names and their order are the file format.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "persistence/window_settings.h"
#include "platform/text.h"

namespace kavrin {

// The window's settings and the undo record.
struct ProjectSettings : WindowSettings {
  std::int32_t Undo = 0;
  std::int32_t RenamedToItem = 0;
  // The operation record the undo acts from, written only when there is
  // one: the rows' texts alone cannot say what the program made.
  Text UndoRecord;
};

inline constexpr TextView kProjectHeader = u"; Kavrin Settings";
inline constexpr TextView kMainSection = u"Main";
inline constexpr TextView kIndexSection = u"Index";
inline constexpr TextView kCountKey = u"Count";
// The program's version 0x2300000, written in decimal; never read.
inline constexpr TextView kVersionKey = u"Kavrin";
inline constexpr std::int32_t kProjectVersion = 0x2300000;

// The four texts of a row's own section, in the order written.
inline constexpr std::array<TextView, 4> kRowKeys = {u"OldName", u"Preview", u"Result", u"SourcePath"};

// Every text read from a project comes back cut to this many characters,
// and the rows' texts are written cut to it: the format's readers fill
// buffers of 260 characters with a terminating zero.
inline constexpr std::size_t kProjectTextLimit = 259;

}  // namespace kavrin
