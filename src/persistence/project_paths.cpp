/*
 * Turns paths read from a project file into absolute ones by resolving each against a base folder
 * with resolveHandedIn; when that finds nothing, the path is joined to the folder or kept as
 * given.
 */
#include "persistence/project_paths.h"

#include <optional>

#include "indexlist/hand_in.h"
#include "platform/path.h"

namespace kavrin {

Text projectPath(const FileSystem& fs, TextView folder, TextView stored) {
  // An empty folder leaves a relative stored path as it is.
  if (stored.empty() || !pathRoot(stored).empty() || folder.empty()) return Text(stored);
  HandInRefusal why = HandInRefusal::NotFound;
  const std::optional<FoundPath> found = resolveHandedIn(fs, folder, stored, why);
  return found ? found->path : joinPath(folder, stored);
}

Text projectFolder(const FileSystem& fs, TextView workingFolder, TextView projectPath) {
  HandInRefusal why = HandInRefusal::NotFound;
  const std::optional<FoundPath> found = resolveHandedIn(fs, workingFolder, projectPath, why);
  return containingFolder(found ? TextView(found->path) : projectPath);
}

}  // namespace kavrin
