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

// A place as the *at calls take it.
struct At {
  int folder;
  const std::string& name;
};

int lstatAt(const At& at, struct stat& st) {
  return ::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int renameAt(const At& from, const At& to) {
  return ::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0 ? 0 : errno;
}

enum class LinkMove { kMoved, kFailed, kUnavailable };

// linkat without AT_SYMLINK_FOLLOW links a symbolic link itself.
LinkMove moveByLink(const At& from, const At& to, int& error) {
  if (::linkat(from.folder, from.name.c_str(), to.folder, to.name.c_str(), 0) != 0) {
    error = errno;
    return error == EEXIST ? LinkMove::kFailed : LinkMove::kUnavailable;
  }
  if (::unlinkat(from.folder, from.name.c_str(), 0) == 0) return LinkMove::kMoved;
  error = errno;
  ::unlinkat(to.folder, to.name.c_str(), 0);  // the link just made, not an entry of anyone else
  return LinkMove::kFailed;
}

// 0 when nothing answers to the name, else EEXIST or why it cannot be told.
int nameFree(const At& at) {
  struct stat st {};
  const int error = lstatAt(at, st);
  return error == 0 ? EEXIST : error == ENOENT ? 0 : error;
}

}  // namespace

bool renameNoReplace(const std::string& from, const std::string& to) {
  return renameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to) == 0;
}

bool renameWithoutFlag(const std::string& from, const std::string& to) {
  return renameWithoutFlagAt(AT_FDCWD, from, AT_FDCWD, to) == 0;
}

int renameNoReplaceAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  return flagRefused(error) ? renameWithoutFlagAt(fromFolder, from, toFolder, to) : error;
}

int renameWithoutFlagAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  const At source{fromFolder, from};
  const At target{toFolder, to};
  struct stat sourceStat {};
  struct stat targetStat {};
  if (const int error = lstatAt(source, sourceStat)) return error;
  if (const int error = lstatAt(target, targetStat); error == 0)
    return sameEntry(sourceStat, targetStat) ? renameAt(source, target) : EEXIST;
  else if (error != ENOENT)
    return error;  // cannot tell that the name is free

  if (!S_ISDIR(sourceStat.st_mode)) {
    int error = 0;
    switch (moveByLink(source, target, error)) {
      case LinkMove::kMoved: return 0;
      case LinkMove::kFailed: return error;
      case LinkMove::kUnavailable: break;
    }
  }
  if (const int error = nameFree(target)) return error;
  return renameAt(source, target);
}

}  // namespace kavrin::posix
