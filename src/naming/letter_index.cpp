#include "naming/letter_index.h"

#include <algorithm>
#include <iterator>

namespace kavrin {
namespace {

constexpr char16_t kLastLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";   // A = 0
constexpr char16_t kLeadingLetters[] = u"BCDEFGHIJKLMNOPQRSTUVWXYZ";  // B = 1, no zero

// "QWWFQYU" has 7 letters; nothing larger fits 32 bits.
constexpr std::size_t kMostLetters = 7;

bool isReserved(std::uint32_t value) {
  return std::find(std::begin(kReservedLetterValues), std::end(kReservedLetterValues), value) !=
         std::end(kReservedLetterValues);
}

}  // namespace

Text letterText(std::uint32_t& value) {
  // The value after a reserved one is never reserved, so one step suffices.
  if (isReserved(value)) ++value;
  char16_t letters[kMostLetters];
  std::size_t first = kMostLetters;
  letters[--first] = kLastLetters[(value - 1) % 26];
  for (std::uint32_t c = (value - 1) / 26; c != 0; c = (c - 1) / 25)
    letters[--first] = kLeadingLetters[(c - 1) % 25];
  return Text(letters + first, letters + kMostLetters);
}

std::optional<std::uint32_t> letterValue(TextView text) {
  if (text.empty()) return std::nullopt;
  for (char16_t c : text)
    if (c < u'A' || c > u'Z') return std::nullopt;
  // Leading letters count B = 1 .. Z = 25; an A there is never written.
  std::uint64_t leading = 0;
  for (char16_t c : text.substr(0, text.size() - 1)) {
    if (c == u'A') return std::nullopt;
    leading = leading * 25 + (c - u'A');
    if (leading > kLargestLetterValue / 26) return std::nullopt;  // also keeps the product in range
  }
  const std::uint64_t value = leading * 26 + (text.back() - u'A') + 1;
  if (value > kLargestLetterValue) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

Text padLeft(TextView text, int width, char16_t padChar) {
  Text out;
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  if (width > length) out.assign(static_cast<std::size_t>(width - length), padChar);
  out.append(text);
  return out;
}

int digitWidth(std::uint32_t rowCount, bool numbers) {
  if (!numbers) return static_cast<int>(letterText(rowCount).size());
  int digits = 1;
  for (; rowCount >= 10; rowCount /= 10) ++digits;
  return digits;
}

}  // namespace kavrin
