#pragma once
// The route of a navigation through the folder tree: the drive node it
// starts from and the folder names below that drive, one per level.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

struct FolderWalk {
  std::size_t drive = 0;  // index among the drive roots handed in
  std::vector<Text> names;
};

// The drive whose root leads the path over the most components (a medium
// mounted at /media/stick takes its paths from "/"), or nothing when no root
// leads it (a relative path).
std::optional<FolderWalk> planWalk(std::span<const Text> driveRoots, TextView path);

// The bits among hidden and system that some folder of the walk carries, from
// the first name below the drive root down to the target itself. A folder
// whose attributes cannot be read is taken to carry both: lifting these bits
// from the mask for the walk lets it pass every folder it has to.
std::uint32_t maskBitsOnWalk(const FileSystem& fs, TextView driveRoot, std::span<const Text> names);

}  // namespace kavrin
