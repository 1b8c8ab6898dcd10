#pragma once
// A small FAT or exFAT volume for one test: an image file made in a
// temporary folder, attached to a loop device and mounted through the FUSE
// driver of its kind, as a memory card or stick would be. The FAT driver's
// attributes are not cached, so that every look sees what the driver did
// (it stamps a renamed file with the time of the rename). Unmounted and
// detached when it goes, also when the test failed. Only root can do this,
// and only where /dev/fuse, /dev/loop-control and the tools are: otherwise
// unavailable() says why, and the test skips with that reason.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix_temp_folder.h"

namespace kavrin::testing {

enum class LoopKind { Exfat, Fat };

class LoopVolume {
 public:
  // Why no volume of this kind can be made here, or "" when one can.
  static std::string unavailable(LoopKind kind) {
    if (::geteuid() != 0) return "mounting a loop device needs root";
    for (const char* device : {"/dev/fuse", "/dev/loop-control"})
      if (::access(device, R_OK | W_OK) != 0) return std::string(device) + " is missing";
    for (const char* tool : toolsOf(kind))
      if (!findTool(tool)) return std::string(tool) + " is not installed";
    return {};
  }

  LoopVolume(LoopKind kind, const std::string& label) : kind_(kind) {
    const std::string image = folder_.native(label + ".img");
    point_ = folder_.native(label);
    ::mkdir(point_.c_str(), 0755);
    const int fd = ::open(image.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, kImageBytes) != 0) {
      if (fd >= 0) ::close(fd);
      return;
    }
    ::close(fd);
    const bool made = kind == LoopKind::Exfat ? run({"mkfs.exfat", image})
                                              : run({"mkfs.vfat", "-F", "32", image});
    if (!made || !attach(image)) return;
    mounted_ = mount();
  }
  LoopVolume(const LoopVolume&) = delete;
  LoopVolume& operator=(const LoopVolume&) = delete;
  ~LoopVolume() {
    if (mounted_) unmount();
    if (!device_.empty()) run({"losetup", "-d", device_});
  }

  bool mounted() const { return mounted_; }
  // Unmounted and mounted again, as a card taken out and put back: the
  // driver numbers the entries afresh as it meets them.
  bool remount() {
    if (!mounted_ || !unmount()) return false;
    mounted_ = mount();
    return mounted_;
  }
  // The folder the volume is mounted at, and paths in it.
  const std::string& native() const { return point_; }
  std::string native(const std::string& name) const { return point_ + "/" + name; }
  Text path() const { return fromNative(point_); }
  Text path(const std::string& name) const { return fromNative(native(name)); }

 private:
  static constexpr off_t kImageBytes = 16 << 20;

  bool mount() {
    return kind_ == LoopKind::Exfat ? run({"mount.exfat-fuse", device_, point_})
                                    : run({"fusefat", "-o", "rw+,attr_timeout=0", device_, point_});
  }

  bool unmount() {
    // The driver may still be busy with the last writes for a moment.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (run({"fusermount", "-u", point_})) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  static std::vector<const char*> toolsOf(LoopKind kind) {
    if (kind == LoopKind::Exfat) return {"mkfs.exfat", "mount.exfat-fuse", "losetup", "fusermount"};
    return {"mkfs.vfat", "fusefat", "losetup", "fusermount"};
  }

  static bool findTool(const std::string& tool) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
      if (::access((std::string(folder) + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
  }

  // Runs a tool with its output dropped (fusefat talks on standard output).
  static bool run(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe(pipeFds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(out ? pipeFds[1] : null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      const std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
      char* env[] = {const_cast<char*>(path.c_str()), nullptr};
      ::execvpe(argv[0], argv.data(), env);
      ::_exit(127);
    }
    if (out) {
      ::close(pipeFds[1]);
      char buffer[256];
      for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, static_cast<std::size_t>(n));
      ::close(pipeFds[0]);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  bool attach(const std::string& image) {
    std::string device;
    if (!run({"losetup", "-f", "--show", image}, &device)) return false;
    while (!device.empty() && (device.back() == '\n' || device.back() == ' ')) device.pop_back();
    device_ = device;
    return !device_.empty();
  }

  LoopKind kind_;
  TempFolder folder_;
  std::string point_;
  std::string device_;
  bool mounted_ = false;
};

}  // namespace kavrin::testing
