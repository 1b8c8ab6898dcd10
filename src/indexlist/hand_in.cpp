#include "indexlist/hand_in.h"

#include <algorithm>

#include "indexlist/add_sources.h"
#include "indexlist/duplicate_scan.h"
#include "naming/name_questions.h"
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
    u"the path is too long",
};

constexpr std::size_t kListedRefusals = 10;

// The entry's own name: what follows the last separator ("" for the root).
TextView nameOf(TextView path) {
  const std::size_t separator = lastSeparator(path);
  return separator == TextView::npos ? path : path.substr(separator + 1);
}

// A path as its root ("/", "C:\\", "\\\\server\\share\\") and the names below it.
struct RootedNames {
  Text root;
  std::vector<Text> names;
};

Text joinParts(const RootedNames& parts) {
  Text path = parts.root;
  for (const Text& name : parts.names) path = joinPath(path, name);
  return path;
}

// Whether the last of parts is a folder itself rather than a link to one:
// the entry is looked for in its parent's listing (a read that stops there).
// One that cannot be found counts as a link: the system would refuse it.
bool isRealFolder(const FileSystem& fs, RootedNames parts) {
  const Text name = std::move(parts.names.back());
  parts.names.pop_back();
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
  if (isSeparator(given.back())) return true;
  const TextView last = nameOf(given);
  return last == u"." || last == u"..";
}

// An absolute path without "." or ".." parts, doubled separators or a
// separator at its end: splitting and joining it again gives it back.
bool isPlainPath(TextView path) {
  const std::size_t root = pathRoot(path).size();
  if (root == 0 || path.size() <= root || isSeparator(path.back())) return false;
  for (std::size_t start = root; start <= path.size();) {
    std::size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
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
  RootedNames parts;
  if (relative) parts = {pathRoot(workingFolder), splitPath(workingFolder)};
  else parts.root = pathRoot(given);
  std::size_t plain = parts.names.size();  // leading names known to hold no link
  for (Text& part : splitPath(given)) {
    if (part == u".") continue;
    if (part != u"..") {
      parts.names.push_back(std::move(part));
      continue;
    }
    if (parts.names.empty()) continue;  // the root's ".." is the root
    if (parts.names.size() > plain && !isRealFolder(fs, parts)) {
      why = HandInRefusal::ParentAfterLink;
      return std::nullopt;
    }
    parts.names.pop_back();
    plain = std::min(plain, parts.names.size());
  }
  return joinParts(parts);
}

Text paddedNumber(std::size_t number, std::size_t width) {
  Text digits = fromInt(static_cast<std::int64_t>(number));
  if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
  return digits;
}

// A given text made a path, before the disk is asked what stands there.
struct Resolved {
  std::optional<Text> path;  // absolute, no "." or ".." parts; nothing when refused
  HandInRefusal why = HandInRefusal::NotFound;
  bool asFolder = false;   // written so that it can only name a folder
  bool tookGiven = false;  // path holds the given text itself
};

// The given text as an absolute path without "." or ".." parts; given is
// taken over when it already is one, and left as it was otherwise.
Resolved resolveText(const FileSystem& fs, TextView workingFolder, Text&& given) {
  Resolved out;
  if (given.empty()) return out;
  const bool relative = pathRoot(given).empty();
  if (relative && pathRoot(workingFolder).empty()) {
    out.why = HandInRefusal::NoWorkingFolder;
    return out;
  }
  out.asFolder = writtenAsFolder(given);
  if (!relative && isPlainPath(given)) {
    out.path = std::move(given);  // what splitting and joining it again would give
    out.tookGiven = true;
  } else {
    out.path = normalised(fs, workingFolder, given, relative, out.why);
  }
  return out;
}

// What stands at a resolved path decides whether it is taken.
std::optional<FoundPath> taken(Text&& path, bool asFolder, Presence presence, HandInRefusal& why) {
  if (presence == Presence::Absent) {
    why = HandInRefusal::NotFound;
    return std::nullopt;
  }
  if (asFolder && presence != Presence::Folder) {
    why = HandInRefusal::NotAFolder;
    return std::nullopt;
  }
  return FoundPath{std::move(path), presence == Presence::Folder};
}

// The paths' folder parts ("/a/" of "/a/b"; "" for the root, which has no
// name to look up in a folder) and what stands at each path, asked per
// folder the cheaper way.
class PathQuestions {
 public:
  PathQuestions(const FileSystem& fs, const std::vector<Resolved>& paths)
      : paths_(paths), questions_(fs, DiskReads::Cheapest), folders_(paths.size(), nullptr) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (!paths[i].path) continue;
      const TextView path = *paths[i].path;
      const std::size_t separator = lastSeparator(path);
      if (separator == TextView::npos || separator + 1 == path.size()) continue;
      folders_[i] = &questions_.folder(path.substr(0, separator + 1));
      questions_.expect(*folders_[i], 1);
    }
  }

  // What stands at path i.
  Presence ask(std::size_t i) {
    if (folders_[i] == nullptr) return questions_.askPath(*paths_[i].path, Question::Kind);
    return questions_.ask(*folders_[i], nameAt(i), Question::Kind);
  }

 private:
  TextView nameAt(std::size_t i) const { return nameOf(*paths_[i].path); }

  const std::vector<Resolved>& paths_;
  NameQuestions questions_;
  std::vector<NameQuestions::Folder*> folders_;  // by path; none for the root
};

}  // namespace

std::optional<FoundPath> resolveHandedIn(const FileSystem& fs, TextView workingFolder, TextView given,
                                         HandInRefusal& why) {
  Resolved resolved = resolveText(fs, workingFolder, Text(given));
  why = resolved.why;
  if (!resolved.path) return std::nullopt;
  if (!fs.pathFits(*resolved.path)) {
    why = HandInRefusal::TooLong;
    return std::nullopt;
  }
  const Presence presence = presenceOf(fs.attributes(*resolved.path));
  return taken(std::move(*resolved.path), resolved.asFolder, presence, why);
}

HandIn checkHandedIn(const FileSystem& fs, std::vector<Text> given, TextView workingFolder,
                     std::span<const Text> notLocal) {
  std::vector<Resolved> resolved;
  resolved.reserve(given.size());
  for (Text& each : given) resolved.push_back(resolveText(fs, workingFolder, std::move(each)));
  HandIn in;
  in.found.reserve(given.size());
  PathQuestions questions(fs, resolved);
  for (std::size_t i = 0; i < resolved.size(); ++i) {
    Resolved& each = resolved[i];
    HandInRefusal why = each.why;
    std::optional<FoundPath> found;
    if (each.path && !fs.pathFits(*each.path)) {
      why = HandInRefusal::TooLong;
    } else if (each.path) {
      const Presence presence = questions.ask(i);
      found = taken(std::move(*each.path), each.asFolder, presence, why);
    }
    if (found)
      in.found.push_back(std::move(*found));
    else  // a refusal names the text as it was given
      in.refused.push_back({each.tookGiven ? std::move(*each.path) : std::move(given[i]), why});
  }
  for (const Text& each : notLocal) in.refused.push_back({each, HandInRefusal::NotLocal});
  return in;
}

HandIn checkHandedIn(const FileSystem& fs, std::span<const Text> given, TextView workingFolder,
                     std::span<const Text> notLocal) {
  return checkHandedIn(fs, std::vector<Text>(given.begin(), given.end()), workingFolder, notLocal);
}

Text containingFolder(TextView path) {
  const std::size_t separator = lastSeparator(path);
  if (separator == TextView::npos) return Text();
  return separator == 0 ? pathRoot(path) : Text(path.substr(0, separator));
}

namespace {

// The places in found of the paths the index list takes, in their order;
// the others go to refused. Of several paths naming one entry only the
// first is taken unless duplicates are permitted.
std::vector<std::size_t> takenPaths(std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                                    std::vector<RefusedItem>& refused) {
  std::vector<std::size_t> taken;
  taken.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const FoundPath& each = found[i];
    if (each.folder != folders)
      refused.push_back({each.path, each.folder ? HandInRefusal::Folder : HandInRefusal::File});
    else if (nameOf(each.path).empty())
      refused.push_back({each.path, HandInRefusal::NoName});
    else
      taken.push_back(i);
  }
  if (duplicatesPermitted) return taken;
  PathKeys keys;
  keys.reserve(taken.size());
  for (const std::size_t i : taken) keys.add(found[i].path);
  const DuplicateScan scan = scanDuplicates(keys.keys());
  std::vector<bool> repeat(taken.size(), false);
  for (const std::size_t later : scan.later) repeat[later] = true;
  std::size_t kept = 0;
  for (std::size_t n = 0; n < taken.size(); ++n)
    if (!repeat[n]) taken[kept++] = taken[n];
  taken.resize(kept);
  return taken;
}

// The digits of the last of count numbers: entries are numbered as one
// listing numbers its entries ("1".."9", "01".."12").
std::size_t numberWidth(std::size_t count) { return fromInt(static_cast<std::int64_t>(count)).size(); }

// The entry of a found path taken as the n-th (from 0), without its path.
SourceEntry entryFor(const FoundPath& found, std::size_t n, std::size_t width) {
  SourceEntry entry;
  entry.Index = paddedNumber(n + 1, width);
  entry.FileName = Text(nameOf(found.path));
  entry.selected = true;
  return entry;
}

}  // namespace

std::vector<SourceEntry> entriesToAdd(std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                                      std::vector<RefusedItem>& refused) {
  const std::vector<std::size_t> taken = takenPaths(found, folders, duplicatesPermitted, refused);
  std::vector<SourceEntry> entries;
  entries.reserve(taken.size());
  const std::size_t width = numberWidth(taken.size());
  for (std::size_t n = 0; n < taken.size(); ++n) {
    entries.push_back(entryFor(found[taken[n]], n, width));
    entries.back().Path = found[taken[n]].path;
  }
  return entries;
}

// The Type decides the kind, as it does for the source list: a mixed list
// would give folder rows to a rename that tests file names, or the reverse.
// The hidden and system rules are not applied: the user named these. The
// rows are what ">>" would make of entriesToAdd(found), built at once: a
// hand-in has no source list to keep its entries.
void addHandedIn(IndexList& list, std::vector<FoundPath> found, bool folders, bool duplicatesPermitted,
                 std::vector<RefusedItem>& refused) {
  const std::vector<std::size_t> taken = takenPaths(found, folders, duplicatesPermitted, refused);
  if (taken.empty()) return;
  std::vector<IndexItem> rows;
  rows.reserve(taken.size());
  const std::size_t width = numberWidth(taken.size());
  for (std::size_t n = 0; n < taken.size(); ++n) {
    SourceEntry entry = entryFor(found[taken[n]], n, width);
    entry.Path = std::move(found[taken[n]].path);
    rows.push_back(newIndexItem(std::move(entry)));
  }
  addBuiltRows(list, std::move(rows), duplicatesPermitted);
}

void addHandedIn(IndexList& list, std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                 std::vector<RefusedItem>& refused) {
  addHandedIn(list, std::vector<FoundPath>(found.begin(), found.end()), folders, duplicatesPermitted, refused);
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
