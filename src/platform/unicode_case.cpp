/*
 * Answers the locale-free case mappings and letter and mark tests by binary search in sorted
 * code-point tables, with ASCII handled inline without a search. rowAt finds the one row that can
 * hold a code point; mapped adds a run's delta to every stride-th code point of it, and within
 * only tests membership. codePointAt and putCodePoint let lowerCaseInPlace step through UTF-16
 * text one code point at a time and overwrite the same units.
 */
#include "platform/unicode_case.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "platform/unicode_tables.h"

namespace kavrin {
namespace {

using unicode_tables::CaseRun;
using unicode_tables::CodeRange;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The row whose first code point is the last one not above c, or null.
template <typename Row>
const Row* rowAt(std::span<const Row> table, char32_t c) {
  // The tables must be sorted by first: upper_bound finds the first row starting above c, so the
  // row just before it is the only one that can contain c.
  const auto next =
      std::upper_bound(table.begin(), table.end(), c, [](char32_t value, const Row& row) { return value < row.first; });
  if (next == table.begin()) return nullptr;
  const Row& row = *std::prev(next);
  return c <= row.last ? &row : nullptr;
}

char32_t mapped(std::span<const CaseRun> runs, char32_t c) {
  const CaseRun* run = rowAt(runs, c);
  // With a run of first 0x100, stride 2 and delta 1, U+0102 maps to U+0103 while U+0101 stays as
  // it is, because (0x101 - 0x100) % 2 is not 0.
  if (!run || (c - run->first) % run->stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
}

bool within(std::span<const CodeRange> ranges, char32_t c) { return rowAt(ranges, c) != nullptr; }

}  // namespace

char32_t lowerCase(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  return mapped(unicode_tables::kLowerRuns, c);
}

char32_t titleCase(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  return mapped(unicode_tables::kTitleRuns, c);
}

bool isLetter(char32_t c) {
  // OR-ing 0x20 folds the capitals onto the small letters, for example 'A' 0x41 to 0x61, so one
  // range test covers both.
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  return within(unicode_tables::kLetterRanges, c);
}

// Nothing below U+0300 counts as a mark; the table is searched only from there on.
bool isMark(char32_t c) { return c >= 0x300 && within(unicode_tables::kMarkRanges, c); }

char32_t codePointAt(TextView text, std::size_t at, std::size_t& length) {
  const char16_t first = text[at];
  // A high surrogate at the end of the text or before anything but a low one is answered alone
  // with length 1, as is any low one.
  if (isHighSurrogate(first) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
    length = 2;
    return 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00);
  }
  length = 1;
  return first;
}

void putCodePoint(Text& text, std::size_t at, char32_t c) {
  if (c < 0x10000) {
    text[at] = static_cast<char16_t>(c);
    return;
  }
  c -= 0x10000;
  text[at] = static_cast<char16_t>(0xD800 + (c >> 10));
  text[at + 1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

void lowerCaseInPlace(Text& text) {
  std::size_t length = 1;
  // length carries the step from codePointAt, and a mapping keeps the UTF-16 length, so
  // putCodePoint overwrites exactly the units just read.
  for (std::size_t at = 0; at < text.size(); at += length) {
    const char32_t c = codePointAt(text, at, length);
    const char32_t lower = lowerCase(c);
    if (lower != c) putCodePoint(text, at, lower);
  }
}

}  // namespace kavrin
