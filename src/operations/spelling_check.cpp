/*
 * Answers spelledSo from each folder's case rule and, on folders that ignore case, its listing,
 * each read once per folder.
 */
#include "operations/spelling_check.h"

#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {

bool SpellingCheck::spelledSo(TextView path) {
  const TextView folder = folderView(path);
  if (!volumes_.of(folder).ignoresCase()) return true;
  auto it = listings_.find(Text(folder));
  if (it == listings_.end()) {
    auto names = std::make_unique<FolderNames>();
    // An unreadable listing is kept as null, so later calls for that folder answer true without
    // reading again.
    if (!names->read(fs_, folder)) names.reset();
    it = listings_.emplace(Text(folder), std::move(names)).first;
  }
  return !it->second || it->second->find(nameView(path)) != Presence::Absent;
}

}  // namespace kavrin
