#pragma once
// Whole-file writes on POSIX calls. The temporary file is made next to the
// target with O_EXCL under a random name beginning with ".kavrin-save-",
// filled, flushed to the disk (fsync), and renamed over the target; the
// folder is flushed after the rename. Notes on this implementation:
// - A target that exists keeps its permission bits, as they are at the
//   commit; a new file gets the usual 0666 less the umask. Owner and group
//   become the writer's.
// - A symbolic link at the path is followed: the file it points to is
//   replaced, and the link stays (a link that leads nowhere is replaced).
// - The target's folder must be writable, even to replace a writable file.
// - A path holding a NUL fails: the system would see only the part before it.

#include "platform/atomic_file.h"

namespace kavrin {

class PosixAtomicFile : public AtomicFile {
 public:
  std::unique_ptr<Stream> begin(TextView path) override;
};

}  // namespace kavrin
