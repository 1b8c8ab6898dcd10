#pragma once
// Win32 error numbers (GetLastError) as the reasons the operations record.

#include "platform/fs_error.h"

namespace kavrin::win32 {

FsError fsErrorFromWin32(unsigned long error);
// The reason of the call that just failed.
FsError lastFsError();

}  // namespace kavrin::win32
