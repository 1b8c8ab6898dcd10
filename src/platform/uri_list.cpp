/*
 * Reads a dropped "text/uri-list" into local paths and everything else. parseUriList splits on LF,
 * drops a trailing CR, and skips empty and "#" lines; localPart keeps only a "file:" URI with an
 * empty or "localhost" authority and returns its path from the first slash; decodePath turns its
 * percent escapes into raw bytes, which fromNative maps to text with its byte escapes. A line that
 * fails either step is kept whole in notLocal.
 */
#include "platform/uri_list.h"

#include <optional>
#include <string>

namespace kavrin {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text is folded to small letters, so the prefix must be given in small letters.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

// The bytes of an escaped path; nothing when an escape is broken, when a
// byte would be NUL, or when the URI goes on with a query or fragment.
std::optional<std::string> decodePath(std::string_view escaped) {
  std::string bytes;
  bytes.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    // A query or fragment refuses the whole URI rather than being cut off.
    if (c == '?' || c == '#') return std::nullopt;
    if (c != '%') {
      bytes.push_back(c);
      continue;
    }
    // An escape needs two characters after the "%", so "%4" at the end of the path fails.
    if (i + 2 >= escaped.size()) return std::nullopt;
    const int high = hexValue(escaped[i + 1]);
    const int low = hexValue(escaped[i + 2]);
    // Two hex digits give one byte, for example "%C3%A9" gives C3 A9; "%00" is refused so a path
    // never holds a NUL.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return bytes;
}

// The escaped path of a local "file:" URI, or nothing.
std::optional<std::string_view> localPart(std::string_view uri) {
  if (!startsWithIgnoringCase(uri, "file:")) return std::nullopt;
  std::string_view rest = uri.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    // The host must be exactly nine characters and match "localhost" ignoring case; a longer host
    // that merely starts with it is refused.
    if (!host.empty() && !(host.size() == 9 && startsWithIgnoringCase(host, "localhost"))) return std::nullopt;
    rest.remove_prefix(slash);
  }
  // Only an absolute path is taken, so "file:relative" is refused.
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  return rest;
}

}  // namespace

DroppedItems parseUriList(std::string_view list) {
  DroppedItems items;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    // Without a further newline the last line takes the rest of the list and the loop ends.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const std::optional<std::string_view> escaped = localPart(line);
    // The raw line, not its decoded form, is what goes to notLocal.
    const std::optional<std::string> bytes = escaped ? decodePath(*escaped) : std::nullopt;
    if (bytes)
      items.paths.push_back(fromNative(*bytes));
    else
      items.notLocal.push_back(fromNative(line));
  }
  return items;
}

}  // namespace kavrin
