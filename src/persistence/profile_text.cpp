#include "persistence/profile_text.h"

#include <algorithm>
#include <bit>

namespace kavrin {
namespace {

constexpr std::size_t kProbePairs = 128;

// Windows-1252 at 0x80..0x9F; the five bytes it leaves free stand for the C1
// control of the same number, as Windows maps them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned char byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

Text decodeUtf16(std::string_view bytes, bool littleEndian) {
  Text text(bytes.size() / 2, u'\0');  // an odd last byte is dropped
  const std::size_t low = littleEndian ? 0 : 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(byteAt(bytes, 2 * i + low) | (byteAt(bytes, 2 * i + 1 - low) << 8));
  return text;
}

bool looksLikeUtf16Le(std::string_view bytes) {
  const std::size_t pairs = std::min(bytes.size() / 2, kProbePairs);
  std::size_t ascii = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const unsigned char low = byteAt(bytes, 2 * i);
    if (low != 0 && low < 0x80 && byteAt(bytes, 2 * i + 1) == 0) ++ascii;
  }
  return pairs > 0 && 2 * ascii >= pairs;
}

// fromNative() turns each byte that is not part of valid UTF-8 into a lone
// U+DC80..U+DCFF; valid UTF-8 gives low surrogates only right after a high one.
bool hasUndecodedByte(TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF) ++i;
    else if (text[i] >= 0xDC80 && text[i] <= 0xDCFF) return true;
  }
  return false;
}

Text decodeWindows1252(std::string_view bytes) {
  Text text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = byteAt(bytes, i);
    text[i] = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : char16_t(b);
  }
  return text;
}

}  // namespace

DecodedProfile decodeProfile(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return {decodeUtf16(bytes.substr(2), true), ProfileEncoding::Utf16Le};
  if (bytes.starts_with("\xFE\xFF")) return {decodeUtf16(bytes.substr(2), false), ProfileEncoding::Utf16Be};
  if (bytes.starts_with("\xEF\xBB\xBF")) return {fromNative(bytes.substr(3)), ProfileEncoding::Utf8};
  if (looksLikeUtf16Le(bytes)) return {decodeUtf16(bytes, true), ProfileEncoding::Utf16LeUnmarked};
  Text text = fromNative(bytes);
  if (!hasUndecodedByte(text)) return {std::move(text), ProfileEncoding::Utf8Unmarked};
  text = Text();  // release it before the second decoding
  return {decodeWindows1252(bytes), ProfileEncoding::Windows1252};
}

TextView profileText(const ProfileBytes& file, Text& decoded) {
  if (std::endian::native == std::endian::little && file.bytes().starts_with(kUtf16LeMark))
    return TextView(file.units).substr(1, file.size / 2 - 1);  // an odd last byte is dropped
  decoded = decodeProfile(file.bytes()).text;
  return decoded;
}

void appendUtf16Le(std::string& out, char16_t c) {
  out.push_back(static_cast<char>(c & 0xFF));
  out.push_back(static_cast<char>(c >> 8));
}

// On a little-endian machine the units' own bytes are the file's.
void appendUtf16Le(std::string& out, TextView text) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + 2 * text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
    out[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
}

}  // namespace kavrin
