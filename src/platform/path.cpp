#include "platform/path.h"

#include <algorithm>

#include "platform/unicode_case.h"

namespace kavrin {
namespace {

// The POSIX table's paths are compared and keyed as the texts they are.
bool isPlain(const PathRules& rules) {
  return rules.separator == rules.otherSeparator && !rules.windowsRoots && !rules.ignoreCase;
}

// Where the component that begins at `from` ends: its next separator or the
// end of the text.
std::size_t componentEnd(TextView path, std::size_t from, const PathRules& rules) {
  while (from < path.size() && !isSeparator(path[from], rules)) ++from;
  return from;
}

bool separatorAt(TextView path, std::size_t at, const PathRules& rules) {
  return at < path.size() && isSeparator(path[at], rules);
}

bool isDrive(TextView path) { return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':'; }

// "server\share\" after the separator at `at`: the root's length up to and
// including the separator after the share (the end of the text when the
// share ends it), or 0 when either name is missing.
std::size_t shareRootLength(TextView path, std::size_t at, const PathRules& rules) {
  const std::size_t server = at + 1;
  const std::size_t serverEnd = componentEnd(path, server, rules);
  if (serverEnd == server || !separatorAt(path, serverEnd, rules)) return 0;
  // "\\.\" is the device namespace, not a server.
  if (path.substr(server, serverEnd - server) == u".") return 0;
  const std::size_t shareEnd = componentEnd(path, serverEnd + 1, rules);
  if (shareEnd == serverEnd + 1) return 0;
  return shareEnd < path.size() ? shareEnd + 1 : shareEnd;
}

bool isLongForm(TextView path, const PathRules& rules) {
  return path.size() >= 4 && separatorAt(path, 0, rules) && separatorAt(path, 1, rules) && path[2] == u'?' &&
         separatorAt(path, 3, rules);
}

// The long form's "UNC" (any case) and the separator after it.
bool isLongShare(TextView path, const PathRules& rules) {
  return path.size() >= 8 && equalsIgnoringAsciiCase(path.substr(4, 3), u"UNC") && separatorAt(path, 7, rules);
}

std::size_t windowsRootLength(TextView path, const PathRules& rules) {
  if (isDrive(path)) return separatorAt(path, 2, rules) ? 3 : 0;
  if (!separatorAt(path, 0, rules) || !separatorAt(path, 1, rules)) return 0;
  if (!isLongForm(path, rules)) return shareRootLength(path, 1, rules);
  if (isLongShare(path, rules)) return shareRootLength(path, 7, rules);
  // "\\?\C:\", "\\?\Volume{...}\": one name and its separator.
  const std::size_t end = componentEnd(path, 4, rules);
  return end > 4 && separatorAt(path, end, rules) ? end + 1 : 0;
}

std::size_t rootLength(TextView path, const PathRules& rules) {
  if (rules.windowsRoots) return windowsRootLength(path, rules);
  return separatorAt(path, 0, rules) ? 1 : 0;
}

// NTFS compares names by their capitals, one UTF-16 unit at a time. A small
// letter's title case is its capital but for the four digraphs, whose
// capitals are folded onto the title case instead ("DŽ", "Dž", "dž" alike).
char16_t caseFolded(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  if (c == 0x01C4 || c == 0x01C7 || c == 0x01CA || c == 0x01F1) return static_cast<char16_t>(c + 1);
  return static_cast<char16_t>(titleCase(c));
}

char16_t keyUnit(char16_t c, const PathRules& rules) {
  if (isSeparator(c, rules)) return rules.separator;
  return rules.ignoreCase ? caseFolded(c) : c;
}

// A path's key as a lead and the rest: the long forms drop their prefix, so
// "\\?\C:\x" keys as "C:\x" and "\\?\UNC\srv\x" as "\\srv\x".
struct KeyParts {
  std::size_t leadSeparators;  // separators the key starts with
  TextView rest;
};

KeyParts keyParts(TextView path, const PathRules& rules) {
  if (!rules.windowsRoots || !isLongForm(path, rules)) return {0, path};
  if (isLongShare(path, rules)) return {2, path.substr(8)};
  if (isDrive(path.substr(4))) return {0, path.substr(4)};
  return {0, path};
}

}  // namespace

std::size_t lastSeparator(TextView path, const PathRules& rules) {
  if (rules.separator == rules.otherSeparator) return path.rfind(rules.separator);
  const char16_t both[] = {rules.separator, rules.otherSeparator};
  return path.find_last_of(TextView(both, 2));
}

TextView folderView(TextView path, const PathRules& rules) {
  if (rules.windowsRoots && !path.empty() && windowsRootLength(path, rules) == path.size()) return path;
  const std::size_t pos = lastSeparator(path, rules);
  return pos == TextView::npos ? TextView() : path.substr(0, pos + 1);
}

Text folderPrefix(TextView path, const PathRules& rules) { return Text(folderView(path, rules)); }

TextView nameView(TextView path, const PathRules& rules) {
  if (rules.windowsRoots && !path.empty() && windowsRootLength(path, rules) == path.size()) return TextView();
  const std::size_t pos = lastSeparator(path, rules);
  return pos == TextView::npos ? path : path.substr(pos + 1);
}

Text fileName(TextView path, const PathRules& rules) { return Text(nameView(path, rules)); }

Text joinPath(TextView folder, TextView name, const PathRules& rules) {
  Text out(folder);
  if (!out.empty() && !isSeparator(out.back(), rules)) out.push_back(rules.separator);
  std::size_t skip = 0;
  while (!out.empty() && skip < name.size() && isSeparator(name[skip], rules)) ++skip;
  out.append(name.substr(skip));
  return out;
}

std::vector<Text> splitPath(TextView path, const PathRules& rules) {
  std::vector<Text> parts;
  std::size_t start = rootLength(path, rules);
  while (start <= path.size()) {
    const std::size_t end = componentEnd(path, start, rules);
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

TextView withoutTrailingSeparators(TextView path, const PathRules& rules) {
  const std::size_t keep = std::max<std::size_t>(1, rootLength(path, rules));
  while (path.size() > keep && isSeparator(path.back(), rules)) path.remove_suffix(1);
  return path;
}

Text pathRoot(TextView path, const PathRules& rules) { return Text(path.substr(0, rootLength(path, rules))); }

bool samePath(TextView a, TextView b, const PathRules& rules) {
  if (isPlain(rules)) return a == b;
  const KeyParts ka = keyParts(a, rules);
  const KeyParts kb = keyParts(b, rules);
  if (ka.leadSeparators + ka.rest.size() != kb.leadSeparators + kb.rest.size()) return false;
  // A lead is separators only, and a separator keys as itself: the units
  // after the longer lead are compared from the other's rest.
  const auto unit = [&rules](const KeyParts& k, std::size_t i) {
    return i < k.leadSeparators ? rules.separator : keyUnit(k.rest[i - k.leadSeparators], rules);
  };
  const std::size_t length = ka.leadSeparators + ka.rest.size();
  for (std::size_t i = 0; i < length; ++i)
    if (unit(ka, i) != unit(kb, i)) return false;
  return true;
}

Text pathKey(TextView path, const PathRules& rules) {
  Text key;
  appendPathKey(key, path, rules);
  return key;
}

void appendPathKey(Text& out, TextView path, const PathRules& rules) {
  if (isPlain(rules)) {
    out.append(path);
    return;
  }
  const KeyParts parts = keyParts(path, rules);
  out.append(parts.leadSeparators, rules.separator);
  for (char16_t c : parts.rest) out.push_back(keyUnit(c, rules));
}

bool isSingleComponent(TextView name, const PathRules& rules) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (isSeparator(c, rules) || c == u'\0') return false;
  return true;
}

Text fileOperationPath(TextView path, const PathRules& rules) {
  if (!rules.windowsRoots || path.size() <= kLongestPlainPath || isLongForm(path, rules)) return Text(path);
  const std::size_t root = windowsRootLength(path, rules);
  if (root == 0) return Text(path);
  Text out(u"\\\\?\\");
  // The share's root without its two leading separators, after "UNC\".
  const bool share = !isDrive(path);
  if (share) out.append(u"UNC\\");
  for (char16_t c : path.substr(share ? 2 : 0, root - (share ? 2 : 0)))
    out.push_back(isSeparator(c, rules) ? u'\\' : c);
  if (!isSeparator(out.back(), rules)) out.push_back(u'\\');
  const std::size_t base = out.size();
  // Resolved as Windows resolves a plain path: "." stays, ".." goes up but
  // never above the root, doubled separators count once.
  std::vector<std::size_t> starts;
  std::size_t start = root;
  while (start < path.size()) {
    const std::size_t end = componentEnd(path, start, rules);
    const TextView part = path.substr(start, end - start);
    if (part == u"..") {
      if (!starts.empty()) {
        out.resize(starts.back());
        starts.pop_back();
      }
    } else if (!part.empty() && part != u".") {
      starts.push_back(out.size());
      out.append(part);
      out.push_back(u'\\');
    }
    start = end + 1;
  }
  // The trailing separator stays only where the path had one.
  if (out.size() > base && !isSeparator(path.back(), rules)) out.pop_back();
  return out;
}

}  // namespace kavrin
