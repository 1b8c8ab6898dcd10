/*
 * Maps errno values to the FsError reasons the operations record, by searching a fixed table in
 * order. Any number the table lacks reads as Other.
 */
#include "platform/posix/posix_fs_error.h"

#include <cerrno>

namespace kavrin::posix {
namespace {

struct ErrnoReason {
  int error;
  FsError reason;
};

// Several numbers share a reason: EACCES and EPERM both read as Denied, and ENOSPC and EDQUOT both
// read as NoSpace.
constexpr ErrnoReason kReasons[] = {
    {0, FsError::None},
    {EEXIST, FsError::Exists},
    {ENOTEMPTY, FsError::Exists},
    {ENOENT, FsError::NotFound},
    {ENOTDIR, FsError::NotFound},
    {EACCES, FsError::Denied},
    {EPERM, FsError::Denied},
    {ENOSPC, FsError::NoSpace},
    {EDQUOT, FsError::NoSpace},
    {EROFS, FsError::ReadOnly},
    {ENAMETOOLONG, FsError::NameTooLong},
    {ELOOP, FsError::IsLink},  // O_NOFOLLOW met a link
    {EXDEV, FsError::CrossDevice},
    {EBUSY, FsError::Busy},
    {EOPNOTSUPP, FsError::NotSupported},
    {ENOTSUP, FsError::NotSupported},  // the same number on Linux, not everywhere
};

}  // namespace

FsError fsErrorFromErrno(int error) {
  for (const ErrnoReason& row : kReasons)
    if (row.error == error) return row.reason;
  return FsError::Other;
}

}  // namespace kavrin::posix
