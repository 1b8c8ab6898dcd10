#include "platform/posix/posix_atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_native.h"

namespace kavrin {
namespace {

constexpr int kNameTries = 100;

// The file a link at the path leads to; the path itself when it is no link
// or its link leads nowhere.
std::string resolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// Distinct across threads (the counter) and processes (pid and clock); a
// name that is taken all the same only costs another try.
std::string randomSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::uint64_t x = (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ clock;
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(x));
  return text;
}

// Opens a new temporary file in the folder; sets its name.
int createTemporary(const std::string& folder, std::string& name) {
  for (int i = 0; i < kNameTries; ++i) {
    name = folder + ".kavrin-save-" + randomSuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The permission bits of a regular file at the path, to hand on to its
// replacement.
std::optional<mode_t> existingMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 07777;
}

// Makes the rename itself durable; the new file is whole either way.
void flushFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Owns the temporary file until the rename, or removes it.
class PosixStream : public AtomicFile::Stream {
 public:
  PosixStream(int fd, std::string temporary, std::string target, std::string folder)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)), folder_(std::move(folder)) {}
  PosixStream(const PosixStream&) = delete;
  PosixStream& operator=(const PosixStream&) = delete;
  ~PosixStream() override {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(temporary_.c_str());
  }

  bool append(std::string_view bytes) override {
    if (fd_ < 0 || failed_) return false;
    failed_ = !posix::writeAll(fd_, bytes);
    return !failed_;
  }

  bool commit() override {
    if (fd_ < 0) return false;
    const std::optional<mode_t> mode = existingMode(target_);
    bool ok = !failed_ && (!mode || ::fchmod(fd_, *mode) == 0) && ::fsync(fd_) == 0;
    ok = ::close(std::exchange(fd_, -1)) == 0 && ok;  // closed in any case; a late write error shows here
    if (!ok || ::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    renamed_ = true;
    flushFolder(folder_);
    return true;
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  std::string folder_;
  bool failed_ = false;
  bool renamed_ = false;
};

}  // namespace

std::unique_ptr<AtomicFile::Stream> PosixAtomicFile::begin(TextView path) {
  const std::optional<std::string> native = posix::nativePath(path);
  if (!native || native->empty()) return nullptr;
  std::string target = resolveTarget(*native);
  std::string folder = posix::folderPart(target);
  std::string temporary;
  const int fd = createTemporary(folder, temporary);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixStream>(fd, std::move(temporary), std::move(target), std::move(folder));
}

}  // namespace kavrin
