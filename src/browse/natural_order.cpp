#include "browse/natural_order.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/unicode_case.h"

namespace kavrin {
namespace {

// A name's key holds the first two parts of its order, each compared only
// when the one before is equal:
//   1. the name with its letters lowered, and each run of digits written as
//      kNumber, the count of its significant digits (two bytes) and those
//      digits: a longer number is a larger one;
//   2. after kEnd, the full length of each digit run (two bytes each).
// Part 1 writes characters in UTF-8, whose byte order is code point order.
// kNumber stands where the run's first digit would, so a number sorts among
// other characters as a digit does; no other character starts with that byte.
// kEnd is below every byte that can start a character in part 1, so a name
// that is the start of another comes first. Both keys of a comparison have
// the same runs when part 2 is reached, and part 2 is then of equal length.
// The third part, the exact bytes, is looked at only for names whose keys are
// equal (they differ in letter case alone), from the names themselves.
constexpr char kNumber = '0';
constexpr char kEnd = '\0';
constexpr std::size_t kLongestRun = 0xFFFF;

// The most bytes a key takes per code unit of its name: a character at most
// three in part 1 (a surrogate pair four for its two units), a digit at most
// four in part 1 (itself, and its run's kNumber and count) and two in part 2.
constexpr std::size_t kKeyBytesPerUnit = 6;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char* writeUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

char* writeCount(char* out, std::size_t count) {
  count = std::min(count, kLongestRun);
  *out++ = static_cast<char>(count >> 8);
  *out++ = static_cast<char>(count & 0xFF);
  return out;
}

std::size_t runEnd(TextView name, std::size_t at) {
  while (at < name.size() && isDigit(name[at])) ++at;
  return at;
}

// Writes the key of name at out, which has room for kKeyBytesPerUnit bytes
// per code unit and one more; answers its end.
char* writeKey(char* out, TextView name) {
  for (std::size_t at = 0; at < name.size();) {
    const char16_t c = name[at];
    if (isDigit(c)) {
      const std::size_t end = runEnd(name, at);
      std::size_t first = at;
      while (first < end && name[first] == u'0') ++first;  // 0 itself has no significant digit
      const std::size_t digits = std::min(end - first, kLongestRun);
      *out++ = kNumber;
      out = writeCount(out, digits);
      for (std::size_t i = first; i < first + digits; ++i) *out++ = static_cast<char>(name[i]);
      at = end;
    } else if (c < 0x80) {
      *out++ = static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
      ++at;
    } else {
      std::size_t length = 1;
      out = writeUtf8(out, lowerCase(codePointAt(name, at, length)));
      at += length;
    }
  }
  *out++ = kEnd;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (!isDigit(name[at])) continue;
    const std::size_t end = runEnd(name, at);
    out = writeCount(out, end - at);
    at = end;
  }
  return out;
}

std::string keyOf(TextView name) {
  std::string key(name.size() * kKeyBytesPerUnit + 1, '\0');
  key.resize(static_cast<std::size_t>(writeKey(key.data(), name) - key.data()));
  return key;
}

// The bytes the name has on the disk: a byte that is not UTF-8 comes back
// from its escape (U+DC80..U+DCFF). Any other lone surrogate, which no name
// read from the disk holds, is written as if it were a character, so that
// different texts still have different bytes.
std::string exactBytes(TextView name) {
  std::string bytes(name.size() * 3, '\0');
  char* out = bytes.data();
  std::size_t length = 1;
  for (std::size_t at = 0; at < name.size(); at += length) {
    const char32_t c = codePointAt(name, at, length);
    if (c >= 0xDC80 && c <= 0xDCFF)
      *out++ = static_cast<char>(c - 0xDC00);
    else
      out = writeUtf8(out, c);
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

bool exactlyBefore(TextView a, TextView b) { return exactBytes(a) < exactBytes(b); }

// A key's first sixteen bytes as two numbers, zeros after a shorter key:
// when they differ they order their keys, and only equal heads need the rest
// of the keys (the tails), kept apart for the keys that are longer.
constexpr std::size_t kHeadBytes = 16;

std::uint64_t bigEndian(const char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | (i < count ? static_cast<unsigned char>(bytes[i]) : 0u);
  return value;
}

// One name in a sort: 24 bytes, so that a large folder's sort touches as
// little fresh memory as it can.
struct Entry {
  std::uint64_t head[2];
  std::uint32_t position;
  std::uint32_t tail;  // where its tail starts in the tails, or one of these:
};
constexpr std::uint32_t kNoTail = 0xFFFFFFFF;
constexpr std::uint32_t kTailNotKept = 0xFFFFFFFE;  // past what 32 bits can place

// The keys' tails, each behind its length in four bytes.
class Tails {
 public:
  std::uint32_t keep(std::string_view tail) {
    if (tail.empty()) return kNoTail;
    const std::size_t at = bytes_.size();
    if (at + 4 + tail.size() >= kTailNotKept) return kTailNotKept;
    const auto length = static_cast<std::uint32_t>(tail.size());
    bytes_.append(reinterpret_cast<const char*>(&length), 4);
    bytes_.append(tail);
    return static_cast<std::uint32_t>(at);
  }
  std::string_view at(std::uint32_t place) const {
    if (place == kNoTail) return {};
    std::uint32_t length = 0;
    std::memcpy(&length, bytes_.data() + place, 4);
    return std::string_view(bytes_.data() + place + 4, length);
  }

 private:
  std::string bytes_;
};

}  // namespace

bool nameBefore(TextView a, TextView b) {
  const std::string keyA = keyOf(a);
  const std::string keyB = keyOf(b);
  if (keyA != keyB) return keyA < keyB;
  return exactlyBefore(a, b);
}

std::vector<std::uint32_t> nameOrder(std::size_t count, const std::function<TextView(std::uint32_t)>& nameAt) {
  std::vector<Entry> entries;
  entries.reserve(count);
  Tails tails;
  std::string scratch;
  char local[1024];
  for (std::uint32_t position = 0; position < count; ++position) {
    const TextView name = nameAt(position);
    const std::size_t room = name.size() * kKeyBytesPerUnit + 1;
    if (room > sizeof local && scratch.size() < room) scratch.resize(room);
    char* const key = room > sizeof local ? scratch.data() : local;
    const auto length = static_cast<std::size_t>(writeKey(key, name) - key);
    const std::size_t second = std::min<std::size_t>(length, 8);
    const std::size_t headLength = std::min(length, kHeadBytes);
    entries.push_back(Entry{{bigEndian(key, length), bigEndian(key + second, length - second)},
                            position,
                            tails.keep(std::string_view(key + headLength, length - headLength))});
  }
  // Keys with equal heads are compared on their tails; a tail that was not
  // kept is made again from the name.
  const auto tailOf = [&](const Entry& entry, std::string& made) -> std::string_view {
    if (entry.tail != kTailNotKept) return tails.at(entry.tail);
    made = keyOf(nameAt(entry.position));
    return std::string_view(made).substr(std::min(made.size(), kHeadBytes));
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    if (a.tail != kNoTail || b.tail != kNoTail) {
      std::string madeA;
      std::string madeB;
      const int order = tailOf(a, madeA).compare(tailOf(b, madeB));
      if (order != 0) return order < 0;
    }
    return exactlyBefore(nameAt(a.position), nameAt(b.position));
  });
  std::vector<std::uint32_t> order;
  order.reserve(entries.size());
  for (const Entry& entry : entries) order.push_back(entry.position);
  return order;
}

}  // namespace kavrin
