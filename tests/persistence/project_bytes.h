#pragma once
// Project files built byte by byte for the tests, as the Windows writer
// leaves them, rather than with the writer under test.

#include <string>
#include <string_view>

namespace kavrin::testing {

// The UTF-16LE bytes of a text, unit by unit.
inline std::string le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

inline const std::string kMark = "\xFF\xFE";
inline const std::string kZero(2, '\0');  // U+0000 in UTF-16

// Mark, "; Kavrin Settings" and its zero character, then the lines, which
// the caller ends with CR LF.
inline std::string projectBytes(std::u16string_view lines) {
  return kMark + le(u"; Kavrin Settings") + kZero + le(u"\r\n") + le(lines);
}

}  // namespace kavrin::testing
