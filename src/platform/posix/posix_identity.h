#pragma once
// An entry's identity as stat describes it.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/file_identity.h"
#include "platform/posix/posix_fs_error.h"

namespace kavrin::posix {

inline EntryKind entryKind(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

inline FileIdentity identityOf(const struct stat& st) {
  FileIdentity id;
  id.kind = entryKind(st.st_mode);
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  id.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  return id;
}

// What stands at name in the open folder (AT_FDCWD for a path), the entry
// itself.
inline FsError identityAt(int folder, const std::string& name, FileIdentity& out) {
  out = FileIdentity();
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fsErrorFromErrno(errno);
  out = identityOf(st);
  return FsError::None;
}

}  // namespace kavrin::posix
