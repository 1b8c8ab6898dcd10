#include "indexlist/hand_in.h"

#include <algorithm>
#include <unordered_set>

#include "browse/source_list.h"
#include "indexlist/add_sources.h"
#include "platform/path.h"

namespace kavrin {
namespace {

// The reasons as the message words them, by HandInRefusal.
constexpr TextView kReasons[] = {
    u"not found",
    u"not a local file or folder",
    u"a relative path, and the working folder cannot be read",
    u"\"..\" after a symbolic link or a missing folder",
    u"not a folder",
    u"the root folder has no name to change",
    u"a folder, and the index list takes files: choose \"Folders\" to rename folders",
    u"a file, and the index list takes folders: choose \"Files\" to rename files",
};

constexpr std::size_t kListedRefusals = 10;

Text joinParts(const std::vector<Text>& parts) {
  Text path(1, kPathSeparator);
  for (const Text& part : parts) path = joinPath(path, part);
  return path;
}

// Whether the last of parts is a folder itself rather than a link to one:
// the entry is looked for in its parent's listing (a read that stops there).
// One that cannot be found counts as a link: the system would refuse it.
bool isRealFolder(const FileSystem& fs, std::vector<Text> parts) {
  const Text name = std::move(parts.back());
  parts.pop_back();
  bool real = false;
  fs.forEachEntryUntil(joinParts(parts), [&](const DirEntry& entry) {
    if (entry.name != name) return true;
    real = !entry.isLink && (entry.attributes & kAttrFolder) != 0;
    return false;
  });
  return real;
}

// "name/", "name/." and "name/.." can only name a folder.
bool writtenAsFolder(TextView given) {
  return given.back() == kPathSeparator || given == u"." || given == u".." ||
         given.ends_with(Text(1, kPathSeparator) + u".") || given.ends_with(Text(1, kPathSeparator) + u"..");
}

// An absolute path without "." or ".." parts, doubled separators or a
// separator at its end: splitting and joining it again gives it back.
bool isPlainPath(TextView path) {
  if (path.size() < 2 || path.back() == kPathSeparator) return false;
  for (std::size_t start = 1; start <= path.size();) {
    std::size_t end = path.find(kPathSeparator, start);
    if (end == TextView::npos) end = path.size();
    const TextView part = path.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return true;
}

// given made absolute against workingFolder, without "." or ".." parts;
// nothing (and why) when a ".." cannot be taken.
std::optional<Text> normalised(const FileSystem& fs, TextView workingFolder, TextView given, bool relative,
                               HandInRefusal& why) {
  std::vector<Text> parts = relative ? splitPath(workingFolder) : std::vector<Text>();
  std::size_t plain = parts.size();  // leading parts known to hold no link
  for (Text& part : splitPath(given)) {
    if (part == u".") continue;
    if (part != u"..") {
      parts.push_back(std::move(part));
      continue;
    }
    if (parts.empty()) continue;  // "/.." is "/"
    if (parts.size() > plain && !isRealFolder(fs, parts)) {
      why = HandInRefusal::ParentAfterLink;
      return std::nullopt;
    }
    parts.pop_back();
    plain = std::min(plain, parts.size());
  }
  return joinParts(parts);
}

Text paddedNumber(std::size_t number, std::size_t width) {
  Text digits = fromInt(static_cast<std::int64_t>(number));
  if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
  return digits;
}

}  // namespace

std::optional<FoundPath> resolveHandedIn(const FileSystem& fs, TextView workingFolder, TextView given,
                                         HandInRefusal& why) {
  if (given.empty()) {
    why = HandInRefusal::NotFound;
    return std::nullopt;
  }
  const bool relative = pathRoot(given).empty();
  if (relative && pathRoot(workingFolder).empty()) {
    why = HandInRefusal::NoWorkingFolder;
    return std::nullopt;
  }
  FoundPath found;
  if (!relative && isPlainPath(given)) {
    found.path = Text(given);  // what splitting and joining it again would give
  } else {
    std::optional<Text> joined = normalised(fs, workingFolder, given, relative, why);
    if (!joined) return std::nullopt;
    found.path = std::move(*joined);
  }
  const std::uint32_t attributes = fs.attributes(found.path);
  if (attributes == kInvalidAttributes) {
    why = HandInRefusal::NotFound;
    return std::nullopt;
  }
  if (writtenAsFolder(given) && (attributes & kAttrFolder) == 0) {
    why = HandInRefusal::NotAFolder;
    return std::nullopt;
  }
  found.folder = (attributes & kAttrFolder) != 0;
  return found;
}

HandIn checkHandedIn(const FileSystem& fs, std::span<const Text> given, TextView workingFolder,
                     std::span<const Text> notLocal) {
  HandIn in;
  for (const Text& each : given) {
    HandInRefusal why = HandInRefusal::NotFound;
    if (std::optional<FoundPath> found = resolveHandedIn(fs, workingFolder, each, why))
      in.found.push_back(std::move(*found));
    else
      in.refused.push_back({each, why});
  }
  for (const Text& each : notLocal) in.refused.push_back({each, HandInRefusal::NotLocal});
  return in;
}

Text containingFolder(TextView path) {
  const std::size_t separator = lastSeparator(path);
  if (separator == TextView::npos) return Text();
  return separator == 0 ? pathRoot(path) : Text(path.substr(0, separator));
}

std::vector<SourceEntry> entriesToAdd(std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                                      std::vector<RefusedItem>& refused) {
  std::vector<SourceEntry> entries;
  entries.reserve(found.size());
  std::unordered_set<Text> seen;
  if (!duplicatesPermitted) seen.reserve(found.size());
  for (const FoundPath& each : found) {
    if (each.folder != folders) {
      refused.push_back({each.path, each.folder ? HandInRefusal::Folder : HandInRefusal::File});
      continue;
    }
    Text name = fileName(each.path);
    if (name.empty()) {
      refused.push_back({each.path, HandInRefusal::NoName});
      continue;
    }
    if (!duplicatesPermitted && !seen.insert(pathKey(each.path)).second) continue;
    SourceEntry entry;
    entry.FileName = std::move(name);
    entry.Path = each.path;
    entry.selected = true;
    entries.push_back(std::move(entry));
  }
  const std::size_t width = fromInt(static_cast<std::int64_t>(entries.size())).size();
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].Index = paddedNumber(i + 1, width);
  return entries;
}

// The Type decides the kind, as it does for the source list: a mixed list
// would give folder rows to a rename that tests file names, or the reverse.
// The hidden and system rules are not applied: the user named these.
void addHandedIn(IndexList& list, std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                 std::vector<RefusedItem>& refused) {
  SourceList handedIn;
  handedIn.setEntries(entriesToAdd(found, folders, duplicatesPermitted, refused));
  if (handedIn.empty()) return;
  BulkAdd add = beginBulkAdd(list, handedIn, AddChoice::Selected, duplicatesPermitted);
  walkBulkAdd(add, [] { return true; });
  endBulkAdd(list, add);
}

TextView refusalReason(HandInRefusal reason) { return kReasons[static_cast<std::size_t>(reason)]; }

Text refusalMessage(std::span<const RefusedItem> refused) {
  if (refused.empty()) return Text();
  Text text = u"Kavrin could not take these items:\n";
  const std::size_t listed = std::min(refused.size(), kListedRefusals);
  for (std::size_t i = 0; i < listed; ++i) {
    text += u"\n" + refused[i].given + u": ";
    text += refusalReason(refused[i].reason);
  }
  if (refused.size() > listed)
    text += u"\n\nand " + fromInt(static_cast<std::int64_t>(refused.size() - listed)) + u" more.";
  return text;
}

}  // namespace kavrin
