#pragma once
// An entry's identity as stat describes it.

#include <sys/stat.h>

#include "platform/file_identity.h"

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
  return id;
}

}  // namespace kavrin::posix
