#include "platform/posix/posix_remove.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/crc32.h"
#include "platform/file_system.h"
#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_fs_error.h"
#include "platform/posix/posix_identity.h"
#include "platform/posix/posix_rename.h"

namespace kavrin::posix {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr int kNameTries = 8;

// A hidden name with 64 random bits, in the form of the program's own
// temporaries, so that one left by a crash is recognised as ours.
std::string freshName() {
  unsigned long long bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<unsigned long long>(::getpid()) << 32 ^ static_cast<unsigned long long>(::time(nullptr));
  char digits[24];
  std::snprintf(digits, sizeof digits, "%016llx", bits);
  return toNative(FileSystem::kAsidePrefix) + digits + toNative(FileSystem::kAsideSuffix);
}

// Moves name to a hidden name (out), the one its name gives if any, else a
// fresh one: 0, or the errno of the move.
int moveAside(int folder, const std::string& name, std::string& aside) {
  aside = toNative(FileSystem::asideNameFor(fromNative(name)));
  int error = aside.empty() ? EEXIST : renameNoReplaceAt(folder, name, folder, aside);
  for (int attempt = 0; attempt < kNameTries && error == EEXIST; ++attempt) {
    aside = freshName();
    error = renameNoReplaceAt(folder, name, folder, aside);
  }
  return error;
}

bool sameNumbers(const FileIdentity& a, const FileIdentity& b) {
  return a.kind == b.kind && a.device == b.device && a.inode == b.inode;
}

// Whether the entry moved aside is the one checked at its name (seen) and
// the expected one: its status-change time is the move's own now, so the
// time seen before the move stands for it.
bool movedIsExpected(int folder, const std::string& aside, const FileIdentity& seen, const FileIdentity& expected) {
  const FileDescriptor entry(::openat(folder, aside.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!entry.valid() || ::fstat(entry.get(), &st) != 0) return false;
  FileIdentity moved = identityOf(st);
  moved.changedNs = seen.changedNs;
  if (!sameNumbers(moved, seen) || !sameIdentity(moved, expected)) return false;
  if (!expected.hasChecksum || moved.kind != EntryKind::File) return true;
  const FileDescriptor contents(::openat(folder, aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!contents.valid() || ::fstat(contents.get(), &opened) != 0 || opened.st_ino != st.st_ino ||
      opened.st_dev != st.st_dev)
    return false;
  if (!checksumOf(contents.get(), moved.checksum)) return false;
  moved.hasChecksum = true;
  return sameIdentity(moved, expected);
}

}  // namespace

bool checksumOf(int fd, std::uint32_t& checksum) {
  checksum = 0;
  const std::unique_ptr<char[]> buffer(new char[kReadSize]);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer.get(), kReadSize, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    checksum = crc32(std::string_view(buffer.get(), static_cast<std::size_t>(n)), checksum);
    at += n;
  }
}

FsError removeIfSameAt(int folder, const std::string& name, const FileIdentity& expected) {
  FileIdentity seen;
  if (const FsError error = identityAt(folder, name, seen); error != FsError::None) return error;
  if (!sameIdentity(seen, expected)) return FsError::Changed;
  std::string aside;
  if (const int error = moveAside(folder, name, aside)) return fsErrorFromErrno(error);
  const bool isFolder = seen.kind == EntryKind::Folder;
  FsError outcome = FsError::Changed;
  if (movedIsExpected(folder, aside, seen, expected)) {
    if (::unlinkat(folder, aside.c_str(), isFolder ? AT_REMOVEDIR : 0) == 0) return FsError::None;
    const int error = errno;
    // rmdir names a folder with entries ENOTEMPTY or, on some file systems, EEXIST.
    outcome = isFolder && (error == ENOTEMPTY || error == EEXIST) ? FsError::NotEmpty : fsErrorFromErrno(error);
  }
  // Not ours, or not removable: back under its name, which nothing should
  // have taken meanwhile; were it taken, the entry stays at the hidden name
  // rather than replace anything.
  renameNoReplaceAt(folder, aside, folder, name);
  return outcome;
}

}  // namespace kavrin::posix
