#include "platform/posix/posix_rename.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/path.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_native.h"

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

std::atomic<ClaimPause> claimPause{nullptr};

void pauseAt(ClaimPoint point, const At& target) {
  if (const ClaimPause pause = claimPause.load(std::memory_order_relaxed)) pause(point, target.folder, target.name);
}

// ---- the lock of Kavrin's moves by claim on one volume ----

// How long a move waits for another Kavrin process's move on the volume;
// such a move takes a few calls, so only a holder stopped by a signal or
// a hung driver keeps it longer.
constexpr auto kLockBound = std::chrono::seconds(10);

// The lock file, and its folder when that is missing; never the state
// folder itself, which the first record makes.
FileDescriptor openLockFile(const std::string& path) {
  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  FileDescriptor fd(::open(path.c_str(), flags, 0600));
  if (!fd.valid() && errno == ENOENT && ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700) == 0)
    fd = FileDescriptor(::open(path.c_str(), flags, 0600));
  return fd;
}

// Polled rather than waited for, so that the wait has a bound; the pause
// stays short, as the holder lets go after a few calls.
bool lockWithin(int fd, std::chrono::steady_clock::duration bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(1000));
  }
}

// Held from its making to its end when it could be had (closing the
// descriptor lets the lock go, as does the end of the process).
class MoveLock {
 public:
  explicit MoveLock(dev_t device) {
    const std::optional<std::string> path = moveLockPath(device);
    if (!path) return;
    FileDescriptor fd = openLockFile(*path);
    if (fd.valid() && lockWithin(fd.get(), kLockBound)) fd_ = std::move(fd);
  }

 private:
  FileDescriptor fd_;
};

// ---- the claim ----

// The time a claim is given (2001-01-01 00:00:00 UTC, whole seconds as FAT
// keeps them): an empty file, or a folder, of this time may be a claim.
constexpr time_t kClaimTime = 978307200;

bool looksLikeClaim(const struct stat& st) {
  return st.st_mtim.tv_sec == kClaimTime && ((S_ISREG(st.st_mode) && st.st_size == 0) || S_ISDIR(st.st_mode));
}

bool lockNow(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Another program's rename onto the name holds the folder's lock until the
// driver answered it (on FUSE, a round trip to the driver process), and a
// look at the name meanwhile still finds what stood there before. A rename
// of the name onto itself with RENAME_NOREPLACE takes the same lock and
// answers EEXIST (ENOENT when nothing is there) without reaching the
// driver or changing anything: once it answered, such a rename is done and
// shows.
void settle(const At& at) { ::renameat2(at.folder, at.name.c_str(), at.folder, at.name.c_str(), RENAME_NOREPLACE); }

// Whether what stands at the name is the entry open as fd (and, for a file,
// still empty), once renames under way onto the name are done.
bool standsAt(const At& at, int fd, bool folder) {
  settle(at);
  struct stat held {};
  struct stat now {};
  if (::fstat(fd, &held) != 0 || lstatAt(at, now) != 0) return false;
  if (now.st_dev != held.st_dev || now.st_ino != held.st_ino || S_ISDIR(now.st_mode) != folder) return false;
  return folder || (held.st_size == 0 && now.st_size == 0);
}

int openEntry(const At& at, bool folder) {
  return ::openat(at.folder, at.name.c_str(),
                  O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
}

// Takes away a claim that a move killed before its rename left at the
// name: one that nobody holds the lock of (its maker holds it as long as
// the claim lives, and the lock dies with the maker). EEXIST for anything
// else; the claim is held while it goes.
int removeLeftClaim(const At& target, const struct stat& seen) {
  const bool folder = S_ISDIR(seen.st_mode);
  const FileDescriptor fd(openEntry(target, folder));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !looksLikeClaim(st) || !lockNow(fd.get()) ||
      !standsAt(target, fd.get(), folder))
    return EEXIST;
  return ::unlinkat(target.folder, target.name.c_str(), folder ? AT_REMOVEDIR : 0) == 0 ? 0 : EEXIST;
}

// Whether a driver's failure to rename a folder onto our empty folder says
// it replaces no folder at all.
bool refusesToReplaceFolders(int error) { return error == EPERM || error == EEXIST || error == ENOTEMPTY; }

// The new name taken by an exclusive create. Its descriptor stays open, and
// holds an exclusive flock on it, until the claim is replaced or removed:
// a claim nobody holds was left by a kill. (A FUSE driver keeps a file
// replaced or removed while open under a hidden name until it is closed,
// then deletes it: so none of its claims is left unless the process dies
// in the call between.)
class Claim {
 public:
  explicit Claim(const At& target) : target_(target) {}
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

  // Takes the name: 0, or the create's errno value (EEXIST when anything
  // answers to the name, in any case on a volume that ignores case).
  int take(bool folder) {
    folder_ = folder;
    const char* name = target_.name.c_str();
    if (folder) {
      if (::mkdirat(target_.folder, name, 0700) != 0) return errno;
      // No call makes a folder and opens it in one: it is ours only while
      // it is the folder just made, which the descriptor shows from now on.
      fd_ = FileDescriptor(openEntry(target_, true));
    } else {
      fd_ = FileDescriptor(
          ::openat(target_.folder, name, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    }
    if (!fd_.valid()) return errno;  // a folder made but gone or replaced at once: not known to be ours
    // Locked before it looks like a claim, so that it is never taken for a
    // left one; unmarked (a failed futimens), a claim left stays taken.
    if (!lockNow(fd_.get())) {
      fd_.reset();
      return EEXIST;
    }
    const struct timespec times[2] = {{kClaimTime, 0}, {kClaimTime, 0}};
    ::futimens(fd_.get(), times);
    return 0;
  }

  // Renames source onto the claim while it is still ours; removes the claim
  // when the move fails, while it is still ours.
  int moveOnto(const At& source) {
    if (!standsAt(target_, fd_.get(), folder_)) return EEXIST;
    const int error = renameAt(source, target_);
    if (error == 0) return 0;
    if (folder_ && refusesToReplaceFolders(error) && standsAt(target_, fd_.get(), true)) {
      if (::unlinkat(target_.folder, target_.name.c_str(), AT_REMOVEDIR) != 0) return error;
      return renameAt(source, target_);
    }
    if (standsAt(target_, fd_.get(), folder_))
      ::unlinkat(target_.folder, target_.name.c_str(), folder_ ? AT_REMOVEDIR : 0);
    return error;
  }

 private:
  const At& target_;
  bool folder_ = false;
  FileDescriptor fd_;
};

int moveByClaim(const At& source, const At& target, const struct stat& sourceStat, const struct stat& targetStat,
                bool leftClaim) {
  const MoveLock lock(sourceStat.st_dev);
  if (leftClaim) {
    if (const int error = removeLeftClaim(target, targetStat)) return error;
  }
  pauseAt(ClaimPoint::kNameFree, target);
  Claim claim(target);
  if (const int error = claim.take(S_ISDIR(sourceStat.st_mode))) return error;
  pauseAt(ClaimPoint::kClaimed, target);
  return claim.moveOnto(source);
}

int moveWithoutFlag(int fromFolder, const std::string& from, int toFolder, const std::string& to, bool tryLink) {
  const At source{fromFolder, from};
  const At target{toFolder, to};
  struct stat sourceStat {};
  struct stat targetStat {};
  if (const int error = lstatAt(source, sourceStat)) return error;
  bool leftClaim = false;
  if (const int error = lstatAt(target, targetStat); error == 0) {
    if (sameEntry(sourceStat, targetStat)) return renameAt(source, target);
    if (!looksLikeClaim(targetStat)) return EEXIST;
    leftClaim = true;
  } else if (error != ENOENT) {
    return error;  // cannot tell that the name is free
  }

  if (tryLink && !leftClaim && !S_ISDIR(sourceStat.st_mode)) {
    int error = 0;
    switch (moveByLink(source, target, error)) {
      case LinkMove::kMoved: return 0;
      case LinkMove::kFailed: return error;
      case LinkMove::kUnavailable: break;
    }
  }
  return moveByClaim(source, target, sourceStat, targetStat, leftClaim);
}

// Whether the folder is on a FUSE volume, where drivers refuse the flag and
// a killed move may have left a claim.
bool onFuse(int folder, const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  struct statfs fs {};
  constexpr decltype(fs.f_type) kFuseMagic = 0x65735546;
  const int fd = ::openat(folder, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool fuse = ::fstatfs(fd, &fs) == 0 && fs.f_type == kFuseMagic;
  ::close(fd);
  return fuse;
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
  if (flagRefused(error)) return renameWithoutFlagAt(fromFolder, from, toFolder, to);
  // The flag's own check answers first where something stands at the name,
  // a claim left by a killed move included: the fallback takes that away.
  struct stat st {};
  if (error == EEXIST && ::fstatat(toFolder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && looksLikeClaim(st) &&
      onFuse(toFolder, to))
    return renameWithoutFlagAt(fromFolder, from, toFolder, to);
  return error;
}

int renameWithoutFlagAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  return moveWithoutFlag(fromFolder, from, toFolder, to, true);
}

int renameByClaimAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  return moveWithoutFlag(fromFolder, from, toFolder, to, false);
}

std::optional<std::string> moveLockPath(dev_t device) {
  const std::optional<Text> state = xdgFolder("XDG_STATE_HOME", u".local/state");
  if (!state) return std::nullopt;
  char name[64];
  std::snprintf(name, sizeof name, "/locks/volume-%llx.lock", static_cast<unsigned long long>(device));
  return toNative(joinPath(*state, u"Kavrin")) + name;
}

void setClaimPauseForTests(ClaimPause pause) { claimPause.store(pause, std::memory_order_relaxed); }

}  // namespace kavrin::posix
