#include "platform/posix/posix_beneath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/posix_fs_error.h"

namespace kavrin::posix {
namespace {

// O_PATH: only a place to start *at() calls from, so a folder the user may
// pass through but not list still works.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Why a folder on the way did not open. A link met with O_NOFOLLOW shows as
// ENOTDIR or ELOOP depending on the flags; either way it is named IsLink.
FsError whyNotOpened(int folder, const std::string& name, int error) {
  struct stat st {};
  if ((error == ENOTDIR || error == ELOOP) && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(st.st_mode))
    return FsError::IsLink;
  return fsErrorFromErrno(error);
}

}  // namespace

std::optional<std::vector<std::string>> splitComponents(std::string_view relative) {
  std::vector<std::string> components;
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string_view part = relative.substr(0, slash);
    if (part == "." || part == "..") return std::nullopt;
    if (!part.empty()) components.emplace_back(part);
    relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
  }
  return components;
}

std::optional<RelativePath> splitRelative(std::string_view relative) {
  std::optional<std::vector<std::string>> components = splitComponents(relative);
  if (!components || components->empty()) return std::nullopt;
  RelativePath path;
  path.name = std::move(components->back());
  components->pop_back();
  path.folders = std::move(*components);
  return path;
}

FsError openFolderBeneath(const std::string& base, const std::vector<std::string>& folders, FileDescriptor& out) {
  FileDescriptor current(::open(base.c_str(), kFolderFlags));
  if (!current.valid()) return fsErrorFromErrno(errno);
  for (const std::string& name : folders) {
    FileDescriptor next(::openat(current.get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next.valid()) return whyNotOpened(current.get(), name, errno);
    current = std::move(next);
  }
  out = std::move(current);
  return FsError::None;
}

FsError openParentBeneath(const std::string& base, std::string_view relative, FileDescriptor& folder,
                          std::string& name) {
  std::optional<RelativePath> path = splitRelative(relative);
  if (!path) return FsError::BadName;
  const FsError error = openFolderBeneath(base, path->folders, folder);
  if (error == FsError::None) name = std::move(path->name);
  return error;
}

}  // namespace kavrin::posix
