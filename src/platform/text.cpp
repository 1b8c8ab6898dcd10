/*
 * Converts text between the program's UTF-16 and the byte encoding of names (UTF-8) so that any
 * byte string survives the trip back, and adds a few ASCII-only helpers. assignNative walks the
 * bytes: ASCII is copied, a well-formed sequence accepted by decodeOne becomes one code unit or a
 * surrogate pair, and any other byte becomes U+DC00 plus the byte. appendNative reverses this:
 * pairs are re-encoded by appendUtf8, U+DC80..U+DCFF give back their byte, and any other lone
 * surrogate becomes U+FFFD. fromNative and toNative are the same walks into a fresh buffer.
 */
#include "platform/text.h"

namespace kavrin {
namespace {

// Only bytes 0x80..0xFF are ever escaped, because ASCII always decodes, so escapes fall in
// U+DC80..U+DCFF; for example byte 0xE9 becomes U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;  // byte b (0x80..0xFF) -> U+DC00 + b

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length and code point of one well-formed UTF-8 sequence at p, or 0 when the
// bytes there are not one (overlong, surrogate, out of range, truncated).
std::size_t decodeOne(const unsigned char* p, std::size_t left, char32_t& cp) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) { cp = b0; return 1; }
  std::size_t len;
  char32_t min;
  // The lead byte sets the sequence length and its payload bits, and min is the smallest code
  // point that needs that length, so an overlong form such as C0 80 (which decodes to 0) is
  // refused below.
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the input is refused, so only its lead byte is escaped and
  // the bytes after it are scanned again.
  if (left < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if (!isContinuation(p[i])) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Surrogates encoded in UTF-8 (ED A0 80 and the like) are refused here, so a decoded character
  // never lands in the escape range.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

Text fromNative(std::string_view bytes) {
  Text out;
  assignNative(out, bytes);
  return out;
}

// Each byte yields at most one code unit (four bytes give a pair, every other case gives one unit
// or fewer), so reserving bytes.size() is always enough.
void assignNative(Text& out, std::string_view bytes) {
  out.clear();
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    if (p[i] < 0x80) {  // fast path for ASCII runs
      out.push_back(p[i++]);
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = decodeOne(p + i, n - i, cp);
    // Only this one byte is escaped and decoding restarts at the next byte, so a valid sequence
    // after a stray byte still decodes.
    if (len == 0) {
      out.push_back(static_cast<char16_t>(kEscapeBase + p[i]));
      ++i;
      continue;
    }
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // Example: U+1F600 less 0x10000 is 0xF600, which splits into D800+0x3D = U+D83D and
      // DC00+0x200 = U+DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
    i += len;
  }
}

void appendNative(std::string& out, TextView text) {
  const std::size_t n = text.size();
  // Paths are mostly ASCII: those characters go straight into place.
  std::size_t ascii = 0;
  while (ascii < n && text[ascii] < 0x80) ++ascii;
  const std::size_t start = out.size();
  out.resize(start + ascii);
  char* const into = out.data() + start;
  for (std::size_t i = 0; i < ascii; ++i) into[i] = static_cast<char>(text[i]);
  if (ascii == n) return;
  // After the ASCII run, one code unit gives at most three bytes (a pair gives four for two
  // units), so this reserve covers the rest.
  out.reserve(out.size() + (n - ascii) * 3);
  for (std::size_t i = ascii; i < n; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - kEscapeBase));  // an undecodable byte, restored
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone high surrogate or U+DC00..U+DC7F cannot be written as bytes, so these texts do not
      // round-trip.
      appendUtf8(out, 0xFFFD);  // any other lone surrogate has no byte form
    } else {
      appendUtf8(out, c);
    }
  }
}

std::string toNative(TextView text) {
  std::string out;
  appendNative(out, text);
  return out;
}

// The decimal digits and the minus sign are ASCII, so widening each char is the whole conversion.
Text fromInt(std::int64_t value) {
  const std::string s = std::to_string(value);
  return Text(s.begin(), s.end());
}

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

Text toAsciiUpper(TextView text) {
  Text out(text);
  for (auto& c : out) c = asciiUpper(c);
  return out;
}

// Folding never changes length, so unequal sizes settle it at once; characters beyond ASCII
// compare exactly.
bool equalsIgnoringAsciiCase(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

}  // namespace kavrin
