#pragma once
// Writing a running index: decimal numbers, or capital letters in the
// program's own scheme (rightmost letter A..Z with A as zero, every letter to
// its left B..Z as a bijective base 25, so A never leads and padding with A
// behaves like leading zeros).

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace kavrin {

// The largest index value the letters can write ("QWWFQYU").
inline constexpr std::uint32_t kLargestLetterValue = 4294967295u;

// Values whose letter texts are never produced: "UX" (padded to "AUX"),
// "CON", "NUL", "PRN".
inline constexpr std::uint32_t kReservedLetterValues[] = {544, 1678, 8982, 10206};

// The letters of value (1 .. 4294967295). A reserved value advances the
// caller's value by one first (once; the next value is never reserved).
Text letterText(std::uint32_t& value);

// The value v >= 1 with letterText(v) == text (capital letters), computed
// directly. Nothing when the text is empty, holds anything but A..Z, has an A
// in front of another letter (never written), or stands for a value above
// 4294967295. The reserved words keep their own values ("UX" is 544): the
// checks refuse them before anything asks.
std::optional<std::uint32_t> letterValue(TextView text);

// text with (width - length) copies of padChar in front; never cut.
Text padLeft(TextView text, int width, char16_t padChar);

// The common width of a pass of rowCount (>= 1) rows: decimal digits of
// rowCount in numbers mode, letters of letterText(rowCount) (with its skip) in
// letters mode.
int digitWidth(std::uint32_t rowCount, bool numbers);

}  // namespace kavrin
