#pragma once
// The mount tests run in a mount namespace of their own, entered in main()
// before any thread exists: nothing they mount is seen outside the program
// or outlives it. Without the right to make one (not root, or root in a
// container without CAP_SYS_ADMIN) a user namespace is tried, in which the
// user counts as root; where neither is allowed, the tests that mount skip
// with a message.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kavrin::testing {

class MountNamespace {
 public:
  // Called once, first thing in main().
  static void enter() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why() = std::string("no mount namespace: ") + std::strerror(errno);
        return;
      }
      if (!write("/proc/self/setgroups", "deny") ||
          !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        why() = std::string("no user namespace: ") + std::strerror(errno);
        return;
      }
    }
    // Mounts made here must not reach the namespace we came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why() = std::string("mounts not private: ") + std::strerror(errno);
      return;
    }
    entered() = true;
  }
  static bool& entered() {
    static bool value = false;
    return value;
  }
  static std::string& why() {
    static std::string text;
    return text;
  }

 private:
  static bool write(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
  }
};

// A small file system that lives in memory and that GIO does not count as
// a system mount (as it does tmpfs), standing for a stick or a disk.
inline bool mountVolume(const std::string& at) {
  return ::mount("kavrin-volume", at.c_str(), "ramfs", 0, nullptr) == 0;
}
// A memory file system hiding what a folder holds, for this program only.
inline bool mountEmpty(const std::string& at) { return ::mount("kavrin-empty", at.c_str(), "tmpfs", 0, nullptr) == 0; }
inline bool makeReadOnly(const std::string& at) {
  return ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace kavrin::testing
