/*
 * Decides which names Windows takes as they stand, and splits relative paths. isPlainName refuses
 * separators, control and reserved characters, trailing dots or spaces, and device names;
 * relativeComponents cuts a relative path at its separators.
 */
#include "platform/win32/win32_names.h"

#include "platform/path.h"

namespace kavrin::win32 {
namespace {

constexpr TextView kReservedCharacters = u"<>:\"/\\|?*";
constexpr TextView kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
constexpr TextView kNumberedDevices[] = {u"COM", u"LPT"};

// A device's name with any extension ("con.txt"), in any case.
bool isDeviceName(TextView name) {
  // The stem ends at the first dot, so "con.txt" and "CON.tar.gz" both test as device stems.
  const TextView stem = name.substr(0, name.find(u'.'));
  for (TextView device : kDevices)
    if (equalsIgnoringAsciiCase(stem, device)) return true;
  for (TextView device : kNumberedDevices) {
    // Example: "COM1" and "lpt9" match, while "COM10" has a five-unit stem and does not.
    if (stem.size() != 4 || !equalsIgnoringAsciiCase(stem.substr(0, 3), device)) continue;
    // The superscript digits ¹²³ count as well.
    const char16_t n = stem[3];
    if ((n >= u'0' && n <= u'9') || n == 0x00B9 || n == 0x00B2 || n == 0x00B3) return true;
  }
  return false;
}

}  // namespace

bool isPlainName(TextView name) {
  if (!isSingleComponent(name, kWindowsPaths)) return false;
  for (char16_t c : name)
    if (c < 0x20 || kReservedCharacters.find(c) != TextView::npos) return false;
  if (name.back() == u'.' || name.back() == u' ') return false;
  return !isDeviceName(name);
}

std::optional<std::vector<Text>> relativeComponents(TextView relative) {
  std::vector<Text> parts;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = start;
    while (end < relative.size() && !isSeparator(relative[end], kWindowsPaths)) ++end;
    const TextView part = relative.substr(start, end - start);
    // An empty, "." or ".." part fails the whole path, so a doubled separator, a trailing
    // separator or an empty path gives nothing. "a\b" gives {"a","b"}.
    if (part.empty() || part == u"." || part == u"..") return std::nullopt;
    parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

}  // namespace kavrin::win32
