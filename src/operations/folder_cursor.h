#pragma once
// The steps of an operation come grouped by folder (a list's rows, a copy's
// tree, a record's steps in order), so the folder of the last step is kept
// open and another is opened only when a step's folder differs. A folder is
// held only as long as the cursor lives: one plan, one run, one probe.

#include <memory>

#include "platform/file_system.h"
#include "platform/open_folder.h"
#include "platform/path.h"
#include "platform/text.h"

namespace kavrin {

class FolderCursor {
 public:
  explicit FolderCursor(FileSystem& fs) : fs_(fs) {}

  // The folder holding the entry at path (an absolute path).
  OpenFolder& holding(TextView path) { return at(folderView(path)); }
  // The folder itself, by its path as folderView gives it.
  OpenFolder& at(TextView folder);
  // The folder holding base/relative, reached below base without following
  // a link (FileSystem::openFolderBelow).
  OpenFolder& below(TextView base, TextView relative);

 private:
  FileSystem& fs_;
  bool isBelow_ = false;
  Text base_;
  Text folder_;
  std::unique_ptr<OpenFolder> open_;
};

}  // namespace kavrin
