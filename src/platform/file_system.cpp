#include "platform/file_system.h"

namespace kavrin {

bool FileSystem::readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const {
  // forEachEntry visits nothing for a folder it cannot open, which would
  // look like an empty folder: "." tells the two apart.
  bool listedItself = false;
  forEachEntry(folder, [&](const DirEntry& entry) {
    if (entry.name == u".") listedItself = true;
    visit(entry);
  });
  return listedItself;
}

FsError FileSystem::volumeKind(TextView folder, VolumeKind& kind) const {
  kind = VolumeKind::Posix;
  return isFolder(folder) ? FsError::None : FsError::NotFound;
}

FsError FileSystem::caseRule(TextView folder, TextView, CaseRule& rule) const {
  rule = CaseRule::Exact;
  return isFolder(folder) ? FsError::None : FsError::NotFound;
}

}  // namespace kavrin
