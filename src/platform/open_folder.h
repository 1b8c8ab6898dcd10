#pragma once
// A folder opened once for many steps on the entries in it. A step names an
// entry by one component, looked up in the folder that was opened, so a run
// over many rows of one folder walks the folder's path once instead of once
// per call; and what is renamed above the folder meanwhile does not move the
// steps elsewhere.

#include <memory>

#include "platform/file_identity.h"
#include "platform/fs_error.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

class OpenFolder {
 public:
  virtual ~OpenFolder() = default;
  // As FileSystem::identity, moveNoReplace and copyToNew, for entries of
  // this folder. A name is one component: BadName for "", ".", ".." or one
  // holding a separator or a NUL.
  virtual FsError identity(TextView name, FileIdentity& out) = 0;
  virtual FsError moveNoReplace(TextView from, TextView to) = 0;
  virtual FsError copyToNew(TextView fromPath, TextView name, FileIdentity& made, bool withChecksum) = 0;
};

// The same steps through the file system's path calls, each walking the
// whole path again: what a file system that cannot hold a folder open
// answers, and the stand-in when opening the folder failed (each step then
// fails with its own reason, as it would have without the open folder).
// base/relative is the folder; relative may be empty.
std::unique_ptr<OpenFolder> openFolderByPath(FileSystem& fs, TextView base, TextView relative);

}  // namespace kavrin
