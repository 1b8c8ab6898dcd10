#include "platform/posix/posix_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/posix/posix_attributes.h"

namespace kavrin::posix {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The kind of an entry that d_type does not settle: what a link points to,
// or the link itself (system) when it dangles. An entry of unknown type is
// looked at without following first, to learn whether it is a link.
std::uint32_t statKind(int dirFd, const char* name, bool& isLink) {
  struct stat st {};
  if (!isLink) {
    // vanished since readdir: nothing says it is a file or a folder
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return kAttrSystem;
    isLink = S_ISLNK(st.st_mode);
    if (!isLink) return kindAttributes(st.st_mode);
  }
  return ::fstatat(dirFd, name, &st, 0) == 0 ? kindAttributes(st.st_mode) : kAttrSystem;
}

void describeEntry(int dirFd, const dirent& entry, DirEntry& out) {
  out.isLink = entry.d_type == DT_LNK;
  std::uint32_t bits = 0;
  switch (entry.d_type) {
    case DT_DIR: bits = kAttrFolder; break;
    case DT_REG: bits = 0; break;
    case DT_LNK:
    case DT_UNKNOWN: bits = statKind(dirFd, entry.d_name, out.isLink); break;
    default: bits = kAttrSystem; break;
  }
  if (isHiddenName(entry.d_name)) bits |= kAttrHidden;
  out.attributes = bits;
}

}  // namespace

void forEachFolderEntry(const std::string& folder, const std::function<void(const DirEntry&)>& visit) {
  forEachFolderEntryUntil(folder, [&](const DirEntry& entry) {
    visit(entry);
    return true;
  });
}

bool forEachFolderEntryUntil(const std::string& folder, const std::function<bool(const DirEntry&)>& visit) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return false;
  const int dirFd = ::dirfd(dir.get());
  DirEntry out;
  for (;;) {
    errno = 0;  // readdir ends and fails alike with nullptr; errno tells them apart
    const dirent* entry = ::readdir(dir.get());
    if (!entry) return errno == 0;
    assignNative(out.name, entry->d_name);
    describeEntry(dirFd, *entry, out);
    if (!visit(out)) return false;
  }
}

}  // namespace kavrin::posix
