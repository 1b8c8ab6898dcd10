/*
 * Maps Win32 error numbers to FsError reasons through a table searched in order. lastFsError
 * applies the table to GetLastError, so it must run right after the failing call, before another
 * call resets the last error.
 */
#include "platform/win32/win32_fs_error.h"

#include <windows.h>

namespace kavrin::win32 {
namespace {

struct ErrorReason {
  DWORD error;
  FsError reason;
};

// Several numbers can share one reason; for example, both ERROR_ALREADY_EXISTS and
// ERROR_FILE_EXISTS give Exists.
constexpr ErrorReason kReasons[] = {
    {ERROR_SUCCESS, FsError::None},
    {ERROR_ALREADY_EXISTS, FsError::Exists},
    {ERROR_FILE_EXISTS, FsError::Exists},
    {ERROR_DIR_NOT_EMPTY, FsError::NotEmpty},
    {ERROR_FILE_NOT_FOUND, FsError::NotFound},
    {ERROR_PATH_NOT_FOUND, FsError::NotFound},
    {ERROR_INVALID_DRIVE, FsError::NotFound},
    {ERROR_BAD_NETPATH, FsError::NotFound},
    {ERROR_DIRECTORY, FsError::NotFound},  // a file where a folder was named
    {ERROR_ACCESS_DENIED, FsError::Denied},
    {ERROR_PRIVILEGE_NOT_HELD, FsError::Denied},
    {ERROR_DISK_FULL, FsError::NoSpace},
    {ERROR_HANDLE_DISK_FULL, FsError::NoSpace},
    {ERROR_WRITE_PROTECT, FsError::ReadOnly},
    {ERROR_FILENAME_EXCED_RANGE, FsError::NameTooLong},
    {ERROR_BUFFER_OVERFLOW, FsError::NameTooLong},
    {ERROR_INVALID_NAME, FsError::BadName},
    {ERROR_BAD_PATHNAME, FsError::BadName},
    {ERROR_NOT_SAME_DEVICE, FsError::CrossDevice},
    {ERROR_SHARING_VIOLATION, FsError::Busy},
    {ERROR_LOCK_VIOLATION, FsError::Busy},
    {ERROR_BUSY, FsError::Busy},
    {ERROR_NOT_SUPPORTED, FsError::NotSupported},
    {ERROR_INVALID_FUNCTION, FsError::NotSupported},
    {ERROR_CANT_ACCESS_FILE, FsError::IsLink},  // a reparse point that cannot be opened as a file
};

}  // namespace

FsError fsErrorFromWin32(unsigned long error) {
  // The search is linear: a number missing from the table gives Other, and 0 gives None.
  for (const ErrorReason& row : kReasons)
    if (row.error == error) return row.reason;
  return FsError::Other;
}

FsError lastFsError() { return fsErrorFromWin32(::GetLastError()); }

}  // namespace kavrin::win32
