#pragma once
// The file system as a desktop program sees it: the POSIX services, with the
// drive list the desktop's file managers show (gio_mounts.h) instead of the
// mount table's media folders. The plain PosixFileSystem stays the fallback
// where no desktop library is there.

#include "platform/posix/posix_file_system.h"

namespace kavrin {

class DesktopFileSystem : public PosixFileSystem {
 public:
  // "/" first, then the mounts a desktop shows, read afresh.
  std::vector<Text> driveRoots() const override;
};

}  // namespace kavrin
