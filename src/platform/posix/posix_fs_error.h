#pragma once
// The system's error numbers as the reasons the operations record.

#include "platform/fs_error.h"

namespace kavrin::posix {

// The reason for an errno value (0 reads as None). ENOTEMPTY reads as
// Exists, which is what it means when a rename finds its target taken; a
// caller removing a folder reads it as NotEmpty itself.
FsError fsErrorFromErrno(int error);

}  // namespace kavrin::posix
