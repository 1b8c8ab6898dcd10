#pragma once
// The bytes of an initialization (profile) file and its text. We always
// write UTF-16LE after the byte-order mark FF FE. Reading takes any bytes and
// always gives a text, picking the encoding this way:
//
//   FF FE          UTF-16LE; a last odd byte (a file cut short) is dropped.
//   FE FF          UTF-16BE, the same way.
//   EF BB BF       UTF-8; bytes that do not decode become U+DC80..U+DCFF, as
//                  for file names (platform/text.h).
//   no mark        UTF-16LE when the file looks like it: at least half of
//                  the first 128 byte pairs are an ASCII-range unit with a
//                  zero high byte ("[", ";", letters). An 8-bit text has no
//                  zero bytes, so it never looks like this.
//                  Otherwise UTF-8 when the whole file is valid UTF-8, and
//                  else Windows-1252, the 8-bit code page a Western Windows
//                  reads such a file in (every byte gives one character).
//
// Zero characters are kept in the text; the document reads them as line ends.

#include <string>
#include <string_view>

#include "platform/text.h"

namespace kavrin {

enum class ProfileEncoding { Utf16Le, Utf16Be, Utf8, Utf16LeUnmarked, Utf8Unmarked, Windows1252 };

struct DecodedProfile {
  Text text;  // without the byte-order mark
  ProfileEncoding encoding = ProfileEncoding::Utf16Le;
};

DecodedProfile decodeProfile(std::string_view bytes);

// A file's bytes kept in 16-bit units, two bytes to a unit in memory order
// (an odd last byte alone in the last unit), so that the text of a UTF-16LE
// file, the format we write, can be read where the file was read into.
struct ProfileBytes {
  Text units;
  std::size_t size = 0;  // in bytes
  std::string_view bytes() const { return {reinterpret_cast<const char*>(units.data()), size}; }
};

// The text decodeProfile(file.bytes()) gives: a view of the file's own units
// when they are that text already (UTF-16LE after its mark, on a machine
// that keeps units little end first), else of `decoded`, which it fills.
TextView profileText(const ProfileBytes& file, Text& decoded);

inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// Appends the code units as they are, lone surrogates included, so any Text
// is written and read back unchanged.
void appendUtf16Le(std::string& out, TextView text);
void appendUtf16Le(std::string& out, char16_t c);

}  // namespace kavrin
