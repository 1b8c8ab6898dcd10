/*
 * Caches one open folder and reopens only when the folder, base or manner of reaching it changes;
 * the reference returned lasts until another folder is opened.
 */
#include "operations/folder_cursor.h"

#include "platform/path.h"

namespace kavrin {

OpenFolder& FolderCursor::at(TextView folder) {
  // A folder reached below a base is not reused for a direct request, even for the same path.
  if (!open_ || isBelow_ || folder != folder_) {
    folder_ = Text(folder);
    isBelow_ = false;
    open_.reset();  // one folder held at a time
    open_ = fs_.openFolder(folder_);
  }
  return *open_;
}

OpenFolder& FolderCursor::below(TextView base, TextView relative) {
  const TextView folder = folderView(relative);
  if (!open_ || !isBelow_ || folder != folder_ || base != base_) {
    folder_ = Text(folder);
    base_ = Text(base);
    isBelow_ = true;
    open_.reset();
    open_ = fs_.openFolderBelow(base_, folder_);
  }
  return *open_;
}

}  // namespace kavrin
