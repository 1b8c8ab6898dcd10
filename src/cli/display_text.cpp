/*
 * Turns UTF-16 text, in which a byte that is not UTF-8 is held as a lone surrogate, into escaped
 * UTF-8 for a terminal, the column count of that escaped form, and a JSON string literal.
 * forEachCharacter decodes surrogate pairs once for all of them and flags lone surrogates, so
 * forTerminal and terminalWidth must agree case by case on each escape's length. base64 stands
 * apart and works on raw bytes.
 */
#include "cli/display_text.h"

#include <cstdio>

namespace kavrin::cli {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Calls visit(codePoint, lone) for each character; lone is set for a
// surrogate that is not half of a pair (text/native map a byte that is not
// UTF-8 to one of those).
template <class Visit>
void forEachCharacter(TextView text, Visit visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      // A pair gives 0x10000 plus ten bits from each half: D83D DE00 gives 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600.
      visit(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00), false);
      ++i;
    } else {
      // A high surrogate at the very end, or one not followed by a low surrogate, is reported
      // lone, as is any low surrogate met first.
      visit(static_cast<char32_t>(c), isHighSurrogate(c) || isLowSurrogate(c));
    }
  }
}

// Writes one code point as one to four bytes chosen by its range; U+00E9 gives 0xC0|3 and
// 0x80|0x29, that is C3 A9. Both callers handle or replace lone surrogates before they get here.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char buffer[16];
  // Upper-case hex, zero-padded to digits places: 0x1B with two digits and prefix \x gives \x1B.
  std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, digits, value);
  out += buffer;
}

bool isAsciiControl(char32_t c) { return c < 0x20 || c == 0x7F; }
// The C1 controls: valid UTF-8, but a terminal may act on them.
bool isC1Control(char32_t c) { return c >= 0x80 && c < 0xA0; }

}  // namespace

std::string forTerminal(TextView text) {
  std::string out;
  out.reserve(text.size());
  forEachCharacter(text, [&](char32_t c, bool lone) {
    if (lone && c >= 0xDC80 && c <= 0xDCFF) return appendHex(out, "\\x", c - 0xDC00, 2);
    if (lone) return appendHex(out, "\\u", c, 4);
    if (c == u'\\') return void(out += "\\\\");
    if (c == u'\n') return void(out += "\\n");
    if (c == u'\t') return void(out += "\\t");
    if (isAsciiControl(c)) return appendHex(out, "\\x", c, 2);
    if (isC1Control(c)) return appendHex(out, "\\u", c, 4);
    appendUtf8(out, c);
  });
  return out;
}

std::size_t terminalWidth(TextView text) {
  std::size_t width = 0;
  forEachCharacter(text, [&](char32_t c, bool lone) {
    if (lone) width += c >= 0xDC80 && c <= 0xDCFF ? 4 : 6;
    else if (c == u'\\' || c == u'\n' || c == u'\t') width += 2;
    else if (isAsciiControl(c)) width += 4;
    else if (isC1Control(c)) width += 6;
    else ++width;
  });
  return width;
}

bool isExactUnicode(TextView text) {
  bool exact = true;
  forEachCharacter(text, [&](char32_t, bool lone) { exact = exact && !lone; });
  return exact;
}

std::string jsonString(TextView text) {
  std::string out = "\"";
  forEachCharacter(text, [&](char32_t c, bool lone) {
    // Lone surrogates become U+FFFD before the switch, so the output holds only real code points;
    // isExactUnicode tells a caller whether bytes were lost this way.
    if (lone) c = 0xFFFD;
    switch (c) {
      case u'"': out += "\\\""; return;
      case u'\\': out += "\\\\"; return;
      case u'\n': out += "\\n"; return;
      case u'\t': out += "\\t"; return;
      case u'\r': out += "\\r"; return;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) return appendHex(out, "\\u", c, 4);
    appendUtf8(out, c);
  });
  return out + "\"";
}

std::string jsonString(std::string_view utf8) { return jsonString(fromUtf8(utf8)); }

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    const unsigned group = (b0 << 16) | (b1 << 8) | b2;
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    // A short last group is padded with '=': two bytes left give three digits and one '=', one
    // byte gives two digits and two '='.
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

}  // namespace kavrin::cli
