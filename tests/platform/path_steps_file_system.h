#pragma once
// The real file services with every step of an operation taken through the
// path calls (moveNoReplace, copyToNew, ...), never through a folder held
// open: a test that hooks those calls sees each step the worker takes.

#include "platform/open_folder.h"
#include "platform/posix/posix_file_system.h"

namespace kavrin::testing {

class PathStepsFileSystem : public PosixFileSystem {
 public:
  std::unique_ptr<OpenFolder> openFolder(TextView path) override { return openFolderByPath(*this, path, {}); }
  std::unique_ptr<OpenFolder> openFolderBelow(TextView base, TextView relative) override {
    return openFolderByPath(*this, base, relative);
  }
};

}  // namespace kavrin::testing
