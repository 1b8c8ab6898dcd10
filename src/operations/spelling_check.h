#pragma once
// Whether an entry found by a path stands under exactly the spelling the
// path gives. On a folder that ignores case a lookup answers for every
// spelling of a name, so an entry that was renamed from "img.jpg" to
// "IMG.jpg" is found under both, and only the folder's listing tells where
// it stands. On a folder that matches case exactly the lookup has said it
// already, and nothing more is read. Recovery asks this of every name it
// finds an entry under; each folder's case rule and listing are read once.

#include <memory>
#include <unordered_map>

#include "naming/folder_names.h"
#include "naming/target_volumes.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

class SpellingCheck {
 public:
  explicit SpellingCheck(const FileSystem& fs) : fs_(fs), volumes_(fs) {}

  // False only when the folder ignores case and its listing, read whole,
  // lacks the path's own spelling.
  bool spelledSo(TextView path);

 private:
  const FileSystem& fs_;
  TargetVolumes volumes_;
  std::unordered_map<Text, std::unique_ptr<FolderNames>> listings_;  // nullptr: could not be read whole
};

}  // namespace kavrin
