#include "browse/natural_order.h"

#include <algorithm>
#include <string_view>

#include "platform/unicode_case.h"

namespace kavrin {
namespace {

// A key is three parts, each compared only when the ones before are equal:
//   1. the name with its letters lowered, and each run of digits written as
//      kNumber, the count of its significant digits (two bytes) and those
//      digits: a longer number is a larger one;
//   2. after kEnd, the full length of each digit run (two bytes each);
//   3. the name's exact bytes.
// Part 1 writes characters in UTF-8, whose byte order is code point order.
// kNumber stands where the run's first digit would, so a number sorts among
// other characters as a digit does; no other character starts with that byte.
// kEnd is below every byte that can start a character in part 1, so a name
// that is the start of another comes first. Both keys of a comparison have
// the same runs when part 2 is reached, and part 2 is then of equal length.
constexpr char kNumber = '0';
constexpr char kEnd = '\0';
constexpr std::size_t kLongestRun = 0xFFFF;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void appendCount(std::string& out, std::size_t count) {
  count = std::min(count, kLongestRun);
  out.push_back(static_cast<char>(count >> 8));
  out.push_back(static_cast<char>(count & 0xFF));
}

std::size_t runEnd(TextView name, std::size_t at) {
  while (at < name.size() && isDigit(name[at])) ++at;
  return at;
}

void appendFolded(std::string& keys, TextView name) {
  std::size_t length = 1;
  for (std::size_t at = 0; at < name.size(); at += length) {
    const char16_t c = name[at];
    if (isDigit(c)) {
      const std::size_t end = runEnd(name, at);
      std::size_t first = at;
      while (first < end && name[first] == u'0') ++first;  // 0 itself has no significant digit
      const std::size_t digits = std::min(end - first, kLongestRun);
      keys.push_back(kNumber);
      appendCount(keys, digits);
      for (std::size_t i = first; i < first + digits; ++i) keys.push_back(static_cast<char>(name[i]));
      length = end - at;
    } else if (c < 0x80) {
      keys.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c));
      length = 1;
    } else {
      appendUtf8(keys, lowerCase(codePointAt(name, at, length)));
    }
  }
}

void appendRunLengths(std::string& keys, TextView name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (!isDigit(name[at])) continue;
    const std::size_t end = runEnd(name, at);
    appendCount(keys, end - at);
    at = end;
  }
}

// The bytes the name has on the disk: a byte that is not UTF-8 comes back
// from its escape (U+DC80..U+DCFF). Any other lone surrogate, which no name
// read from the disk holds, is written as if it were a character, so that
// different texts still get different keys.
void appendExact(std::string& keys, TextView name) {
  std::size_t length = 1;
  for (std::size_t at = 0; at < name.size(); at += length) {
    const char32_t c = codePointAt(name, at, length);
    if (c >= 0xDC80 && c <= 0xDCFF)
      keys.push_back(static_cast<char>(c - 0xDC00));
    else
      appendUtf8(keys, c);
  }
}

// The first eight bytes of a key as one number, zeros after a shorter key:
// when two heads differ they order their keys, and only equal heads need the
// keys themselves.
std::uint64_t headOf(std::string_view key) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i)
    head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return head;
}

}  // namespace

void appendNameKey(std::string& keys, TextView name) {
  appendFolded(keys, name);
  keys.push_back(kEnd);
  appendRunLengths(keys, name);
  appendExact(keys, name);
}

bool nameBefore(TextView a, TextView b) {
  std::string keyA;
  std::string keyB;
  appendNameKey(keyA, a);
  appendNameKey(keyB, b);
  return keyA < keyB;
}

std::vector<std::uint32_t> nameOrder(std::span<const TextView> names) {
  struct Entry {
    std::uint64_t head;
    std::size_t offset;
    std::uint32_t length;
    std::uint32_t position;
  };
  std::size_t units = 0;
  for (const TextView name : names) units += name.size();
  std::string keys;
  keys.reserve(units * 2 + names.size() * 8);
  std::vector<Entry> entries(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries[i].offset = keys.size();
    appendNameKey(keys, names[i]);
    entries[i].length = static_cast<std::uint32_t>(keys.size() - entries[i].offset);
    entries[i].position = static_cast<std::uint32_t>(i);
  }
  const std::string_view all = keys;
  const auto keyOf = [all](const Entry& entry) { return all.substr(entry.offset, entry.length); };
  for (Entry& entry : entries) entry.head = headOf(keyOf(entry));
  std::sort(entries.begin(), entries.end(), [&keyOf](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    return keyOf(a) < keyOf(b);
  });
  std::vector<std::uint32_t> order;
  order.reserve(entries.size());
  for (const Entry& entry : entries) order.push_back(entry.position);
  return order;
}

}  // namespace kavrin
