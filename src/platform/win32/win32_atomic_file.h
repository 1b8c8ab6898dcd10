#pragma once
// Whole-file writes on Win32 calls. The bytes go to a new hidden file
// (".kavrin-save-…", CREATE_NEW) in the target's folder, are flushed to the
// disk, and the file then takes the target's place: ReplaceFileW when a
// target exists (it keeps the target's creation time and security), else
// MoveFileExW with write-through and without replacing, so a file made
// meanwhile by someone else is not lost.

#include "platform/atomic_file.h"

namespace kavrin {

class Win32AtomicFile : public AtomicFile {
 public:
  std::unique_ptr<Stream> begin(TextView path) override;
};

}  // namespace kavrin
