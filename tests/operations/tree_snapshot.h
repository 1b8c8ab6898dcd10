#pragma once
// What a folder tree holds, entry by entry, for the crash tests: every path
// below the top with its kind and, for a file, its whole contents. Two
// snapshots compare equal only when no entry was lost, added (a duplicate, a
// temporary) or changed (a file cut short). Links are never followed.

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <string>

#include "platform/posix_temp_folder.h"

namespace kavrin::testing {

struct SnapshotEntry {
  char kind = 'f';  // 'f' file, 'd' folder, 'l' link, 'o' anything else
  std::string bytes;
  bool operator==(const SnapshotEntry&) const = default;
};

using TreeSnapshot = std::map<std::string, SnapshotEntry>;  // path relative to the top

namespace detail {

// Visits every entry below top/relative, depth first, with its readdir type.
template <class Visit>
void walkTree(const std::string& top, const std::string& relative, Visit& visit) {
  const std::string folder = relative.empty() ? top : top + "/" + relative;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::lstat((top + "/" + path).c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    visit(path, type);
    if (type == DT_DIR) walkTree(top, path, visit);
  }
  ::closedir(dir);
}

}  // namespace detail

inline TreeSnapshot snapshotOf(const std::string& top) {
  TreeSnapshot snapshot;
  auto visit = [&](const std::string& path, unsigned char type) {
    SnapshotEntry& entry = snapshot[path];
    entry.kind = type == DT_DIR ? 'd' : type == DT_LNK ? 'l' : type == DT_REG ? 'f' : 'o';
    if (entry.kind == 'f') entry.bytes = readFile(top + "/" + path);
  };
  detail::walkTree(top, "", visit);
  return snapshot;
}

// Only the paths: cheap enough to poll while another process works there.
inline std::set<std::string> namesOf(const std::string& top) {
  std::set<std::string> names;
  auto visit = [&](const std::string& path, unsigned char) { names.insert(path); };
  detail::walkTree(top, "", visit);
  return names;
}

inline std::set<std::string> namesOf(const TreeSnapshot& snapshot) {
  std::set<std::string> names;
  for (const auto& [path, entry] : snapshot) names.insert(names.end(), path);
  return names;
}

// How many paths are in one set and not the other.
inline std::size_t namesApart(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::size_t apart = 0;
  for (const std::string& name : a) apart += b.count(name) == 0 ? 1 : 0;
  for (const std::string& name : b) apart += a.count(name) == 0 ? 1 : 0;
  return apart;
}

// The differences, a few of them spelled out, for a failure message.
inline std::string differences(const TreeSnapshot& actual, const TreeSnapshot& expected, std::size_t shown = 12) {
  std::string text;
  std::size_t count = 0;
  const auto note = [&](const std::string& line) {
    if (count++ < shown) text += "  " + line + "\n";
  };
  for (const auto& [path, entry] : expected) {
    const auto it = actual.find(path);
    if (it == actual.end())
      note("lost: " + path);
    else if (it->second.kind != entry.kind)
      note(std::string("other kind: ") + path + " is '" + it->second.kind + "', expected '" + entry.kind + "'");
    else if (it->second.bytes != entry.bytes)
      note("other contents: " + path + " has " + std::to_string(it->second.bytes.size()) + " bytes, expected " +
           std::to_string(entry.bytes.size()));
  }
  for (const auto& [path, entry] : actual)
    if (expected.count(path) == 0) note("extra: " + path);
  if (count > shown) text += "  ... " + std::to_string(count - shown) + " more\n";
  return count == 0 ? std::string() : std::to_string(count) + " differences:\n" + text;
}

}  // namespace kavrin::testing
