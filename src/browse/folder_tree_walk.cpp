/*
 * Plans a navigation through the folder tree: planWalk picks the drive root that leads the path
 * over the most components and keeps the names below it, and maskBitsOnWalk gathers the hidden and
 * system bits of the folders on that way, so the tree can lift them from its mask for the walk.
 */
#include "browse/folder_tree_walk.h"

#include <algorithm>

#include "platform/path.h"

namespace kavrin {

std::optional<FolderWalk> planWalk(std::span<const Text> driveRoots, TextView path) {
  const Text root = pathRoot(path);
  if (root.empty()) return std::nullopt;
  const std::vector<Text> parts = splitPath(path);
  std::optional<FolderWalk> best;
  std::size_t bestLength = 0;
  for (std::size_t drive = 0; drive < driveRoots.size(); ++drive) {
    if (!samePath(pathRoot(driveRoots[drive]), root)) continue;
    const std::vector<Text> driveParts = splitPath(driveRoots[drive]);
    // A root with more components than the path cannot lead it, and one no longer than the best so
    // far is skipped, so on a tie the earlier drive stays.
    if (driveParts.size() > parts.size() || (best && driveParts.size() <= bestLength)) continue;
    if (!std::equal(driveParts.begin(), driveParts.end(), parts.begin(),
                    [](const Text& a, const Text& b) { return samePath(a, b); }))
      continue;
    const auto below = parts.begin() + static_cast<std::ptrdiff_t>(driveParts.size());
    best = FolderWalk{drive, std::vector<Text>(below, parts.end())};
    bestLength = driveParts.size();
  }
  return best;
}

std::uint32_t maskBitsOnWalk(const FileSystem& fs, TextView driveRoot, std::span<const Text> names) {
  constexpr std::uint32_t kBoth = kAttrHidden | kAttrSystem;
  std::uint32_t bits = 0;
  Text folder(driveRoot);
  for (const Text& name : names) {
    // Once both bits are found, no further folder can add one, so the remaining attribute reads
    // are skipped.
    if (bits == kBoth) break;
    folder = joinPath(folder, name);
    const std::uint32_t attributes = fs.attributes(folder);
    bits |= attributes == kInvalidAttributes ? kBoth : attributes & kBoth;
  }
  return bits;
}

}  // namespace kavrin
