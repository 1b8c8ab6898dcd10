#include "persistence/profile_lines.h"

namespace kavrin {

// FNV-1a over the folded code units, then a finalizer: tables take the low
// bits, which FNV alone spreads poorly.
std::uint32_t foldedHash(TextView name, std::uint32_t seed) {
  std::uint32_t h = 2166136261u ^ (seed * 0x9E3779B9u);
  for (const char16_t c : name) {
    h ^= asciiUpper(c);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

std::int32_t readProfileInt(TextView text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  std::uint32_t value = 0;
  for (; i < text.size() && isAsciiDigit(text[i]); ++i) value = value * 10 + (text[i] - u'0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace kavrin
