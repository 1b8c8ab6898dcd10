#pragma once
// Texts are UTF-16 throughout the program. The conversions to and from the
// operating system's byte encoding live here and nowhere else.
//
// File names on Linux are bytes, usually but not always UTF-8. fromNative()
// decodes UTF-8 and maps every byte that does not decode to one lone
// surrogate U+DC80..U+DCFF; toNative() maps those back to the same bytes. So
// any name read from the disk survives the round trip unchanged.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrin {

using Text = std::u16string;
using TextView = std::u16string_view;

Text fromNative(std::string_view bytes);
// fromNative into out, replacing what it held and keeping its room.
void assignNative(Text& out, std::string_view bytes);
std::string toNative(TextView text);
// toNative's bytes appended to out, for a caller building one buffer.
void appendNative(std::string& out, TextView text);

// Plain UTF-8 for messages and test output (same mapping as above).
inline Text fromUtf8(std::string_view bytes) { return fromNative(bytes); }
inline std::string toUtf8(TextView text) { return toNative(text); }

Text fromInt(std::int64_t value);

// The 26 ASCII letters only; every other character is left as it is.
bool isAsciiLetter(char16_t c);
bool isAsciiDigit(char16_t c);
char16_t asciiUpper(char16_t c);
Text toAsciiUpper(TextView text);

bool equalsIgnoringAsciiCase(TextView a, TextView b);

}  // namespace kavrin
