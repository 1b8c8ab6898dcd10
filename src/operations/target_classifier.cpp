#include "operations/target_classifier.h"

#include <unordered_map>

#include "naming/target_volumes.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/unicode_case.h"

namespace kavrin {
namespace {

struct EntryKey {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const EntryKey&) const = default;
};
struct EntryKeyHash {
  std::size_t operator()(const EntryKey& key) const {
    return std::hash<std::uint64_t>()(key.inode ^ (key.device * 0x9E3779B97F4A7C15ull));
  }
};

EntryKey keyOf(const FileIdentity& id) { return {id.device, id.inode}; }

Text lowered(Text text) {
  lowerCaseInPlace(text);
  return text;
}

// Whether a target that stands on the entry of source is that entry under
// its own name: spelled alike, or in the same folder and differing only in
// case (a volume that ignores case answered the lookup).
bool sameName(const Text& target, const Text& source) {
  if (samePath(target, source)) return true;
  return folderView(target) == folderView(source) && lowered(fileName(target)) == lowered(fileName(source));
}

constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

enum class Fate : std::uint8_t { Unknown, Visiting, Moves, Stuck };

// Follows each row along the rows holding its name: it moves when the walk
// ends at a free name or closes a cycle, and is stuck when it ends at a row
// that cannot move.
void settleChains(PassTargets& pass) {
  const std::size_t n = pass.classes.size();
  std::vector<Fate> fate(n, Fate::Unknown);
  std::vector<std::uint32_t> path;
  for (std::uint32_t start = 0; start < n; ++start) {
    if (pass.classes[start].holder != TargetHolder::Row || fate[start] != Fate::Unknown) continue;
    path.clear();
    std::uint32_t at = start;
    Fate result = Fate::Stuck;
    bool cycle = false;
    std::size_t cycleFrom = 0;
    for (;;) {
      if (fate[at] == Fate::Moves || fate[at] == Fate::Stuck) {
        // A walk that runs into a settled cycle comes from outside it: the
        // cycle keeps the name it wants.
        result = pass.inCycle[at] ? Fate::Stuck : fate[at];
        break;
      }
      if (fate[at] == Fate::Visiting) {
        result = Fate::Moves;
        cycle = true;
        while (path[cycleFrom] != at) ++cycleFrom;
        break;
      }
      const TargetClass& c = pass.classes[at];
      if (c.holder == TargetHolder::Free) {
        result = Fate::Moves;
        break;
      }
      if (c.holder != TargetHolder::Row) break;  // stuck behind a row that cannot move
      fate[at] = Fate::Visiting;
      path.push_back(at);
      at = c.row;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
      const std::uint32_t r = path[i];
      const bool tail = cycle && i < cycleFrom;  // leads into the cycle from outside it
      if (cycle && !tail) pass.inCycle[r] = true;
      fate[r] = tail ? Fate::Stuck : result;
      if (fate[r] == Fate::Stuck) pass.classes[r].holder = TargetHolder::Outside;
    }
  }
}

}  // namespace

PassTargets classifyTargets(const FileSystem& fs, const std::vector<RowPaths>& rows) {
  const std::size_t n = rows.size();
  PassTargets pass;
  pass.classes.resize(n);
  pass.sources.resize(n);
  pass.targets.resize(n);
  pass.inCycle.assign(n, false);
  std::unordered_map<EntryKey, std::uint32_t, EntryKeyHash> bySource;
  bySource.reserve(n);

  const auto notMoved = [&](std::uint32_t r, FsError error) {
    pass.classes[r].holder = TargetHolder::NotMoved;
    pass.classes[r].error = error;
  };
  TargetVolumes volumes(fs);
  for (std::uint32_t r = 0; r < n; ++r) {
    const RowPaths& row = rows[r];
    if (!isSingleComponent(row.Preview)) {
      pass.targets[r] = row.Preview;
      notMoved(r, FsError::BadName);
      continue;
    }
    pass.targets[r] = folderPrefix(row.SourcePath) + row.Preview;
    if (const FsError error = fs.identity(row.SourcePath, pass.sources[r]); error != FsError::None) {
      notMoved(r, error);
      continue;
    }
    // A name the volume refuses is never tried: a FAT driver drops the entry.
    const FolderVolume& volume = volumes.of(folderView(row.SourcePath), nameView(row.SourcePath));
    if (const FsError refused = volume.refusal(row.Preview); refused != FsError::None) {
      notMoved(r, refused);
      continue;
    }
    volume.keepForUndo(pass.sources[r]);
    if (pass.targets[r] == row.SourcePath) {
      pass.classes[r].holder = TargetHolder::Same;
      continue;
    }
    const auto [it, fresh] = bySource.emplace(keyOf(pass.sources[r]), r);
    // The same entry listed twice: the first row moves it, and the second
    // finds its source gone.
    if (!fresh && samePath(rows[it->second].SourcePath, row.SourcePath)) notMoved(r, FsError::NotFound);
  }

  // On a folder that ignores case, the sources of the rows that move, by
  // their folder and name in one case: FUSE drivers give every spelling
  // looked up an inode number of its own, so the identity cannot tell that a
  // row's entry answered to another spelling of its name. Only one spelling
  // of a name can stand in such a folder, so the name alone tells.
  std::unordered_map<Text, std::uint32_t> byFoldedSource;
  const auto foldedKey = [](TextView path) { return Text(folderView(path)) + caseKey(nameView(path)); };
  for (std::uint32_t r = 0; r < n; ++r)
    if (pass.classes[r].holder == TargetHolder::Free && volumes.of(folderView(rows[r].SourcePath)).ignoresCase())
      byFoldedSource.emplace(foldedKey(rows[r].SourcePath), r);

  std::vector<bool> claimed(n, false);
  for (std::uint32_t r = 0; r < n; ++r) {
    TargetClass& c = pass.classes[r];
    if (c.holder != TargetHolder::Free) continue;
    FileIdentity there;
    if (fs.identity(pass.targets[r], there) != FsError::None || !there.exists()) continue;
    std::uint32_t holder = kNoRow;
    const auto it = bySource.find(keyOf(there));
    if (it != bySource.end() && pass.classes[it->second].holder != TargetHolder::NotMoved &&
        sameName(pass.targets[r], rows[it->second].SourcePath)) {
      holder = it->second;
    } else if (!byFoldedSource.empty()) {
      if (const auto folded = byFoldedSource.find(foldedKey(pass.targets[r])); folded != byFoldedSource.end())
        holder = folded->second;
    }
    if (holder == kNoRow || claimed[holder]) {
      c.holder = TargetHolder::Outside;  // or wanted by an earlier row of the list
      continue;
    }
    claimed[holder] = true;
    c.holder = TargetHolder::Row;
    c.row = holder;
  }
  settleChains(pass);
  return pass;
}

std::size_t rowsHeldByRows(const PassTargets& pass) {
  std::size_t count = 0;
  for (const TargetClass& c : pass.classes)
    if (c.holder == TargetHolder::Row) ++count;
  return count;
}

}  // namespace kavrin
