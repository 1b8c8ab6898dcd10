#include "platform/posix/posix_rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kavrin::posix {
namespace {

// Answers the flag's refusal with; anything else is the rename's own failure.
bool flagRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

bool sameEntry(const struct stat& source, const struct stat& target) {
  return source.st_dev == target.st_dev && source.st_ino == target.st_ino &&
         (S_ISDIR(source.st_mode) || source.st_nlink == 1);
}

enum class LinkMove { kMoved, kFailed, kUnavailable };

LinkMove moveByLink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? LinkMove::kFailed : LinkMove::kUnavailable;
  if (::unlink(from.c_str()) == 0) return LinkMove::kMoved;
  ::unlink(to.c_str());  // the link just made, not an entry of anyone else
  return LinkMove::kFailed;
}

bool nameIsFree(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  return flagRefused(errno) && renameWithoutFlag(from, to);
}

bool renameWithoutFlag(const std::string& from, const std::string& to) {
  struct stat source {};
  struct stat target {};
  if (::lstat(from.c_str(), &source) != 0) return false;
  if (::lstat(to.c_str(), &target) == 0)
    return sameEntry(source, target) && ::rename(from.c_str(), to.c_str()) == 0;
  if (errno != ENOENT) return false;  // cannot tell that the name is free

  if (!S_ISDIR(source.st_mode)) {
    switch (moveByLink(from, to)) {
      case LinkMove::kMoved: return true;
      case LinkMove::kFailed: return false;
      case LinkMove::kUnavailable: break;
    }
  }
  return nameIsFree(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace kavrin::posix
