#include "platform/posix/posix_record_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/path.h"
#include "platform/record_names.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_native.h"
#include "platform/posix/posix_rename.h"

namespace kavrin {
namespace {

using posix::FileDescriptor;

using record_names::kHoldSuffix;
using record_names::kOpenSuffix;
using record_names::kSealedSuffix;

Text stateFolder() {
  const std::optional<Text> state = posix::xdgFolder("XDG_STATE_HOME", u".local/state");
  return state ? joinPath(*state, u"Kavrin") : Text();
}

// The id as a file name stem, or nothing when it is not a valid id.
std::optional<std::string> nativeId(TextView id) {
  return record_names::isValidId(id) ? std::optional<std::string>(toNative(id)) : std::nullopt;
}

Text systemReason(int error) { return fromNative(std::strerror(error)); }

// The paths of one record in the folder.
struct RecordPaths {
  std::string open;
  std::string sealed;
};

RecordPaths recordPaths(const std::string& folder, const std::string& id) {
  const std::string stem = folder + "/" + id;
  return {stem + toNative(kOpenSuffix), stem + toNative(kSealedSuffix)};
}

// The folder's entries made durable: a new or renamed name survives a crash.
bool syncFolder(const std::string& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && ::fsync(fd.get()) == 0;
}

bool lockNow(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Opens the record under whichever name it has, open first: a writer
// sealing it between the two tries is then still found under the second.
FileDescriptor openRecord(const RecordPaths& paths, int flags, bool& isOpen) {
  flags |= O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  FileDescriptor fd(::open(paths.open.c_str(), flags));
  isOpen = fd.valid();
  if (!fd.valid() && errno == ENOENT) fd = FileDescriptor(::open(paths.sealed.c_str(), flags));
  return fd;
}

// Makes the record file at path, locked. It is made and locked under a
// temporary name first and then renamed to its own, never replacing
// anything, so no other process ever finds the record unheld. Nothing,
// with errno set, on failure. (A crash in between leaves a ".new-record-"
// file, which list() does not count as a record.)
FileDescriptor createLocked(const std::string& folder, const std::string& path) {
  std::string temporary = folder + "/.new-record-XXXXXX";
  FileDescriptor fd(::mkostemp(temporary.data(), O_APPEND | O_CLOEXEC));  // mode 0600
  if (!fd.valid()) return fd;
  const int error = lockNow(fd.get()) ? posix::renameNoReplaceAt(AT_FDCWD, temporary, AT_FDCWD, path) : errno;
  if (error == 0) return fd;
  ::unlink(temporary.c_str());
  errno = error;
  return FileDescriptor();
}

class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(FileDescriptor fd, std::string folder, RecordPaths paths, bool isOpen)
      : fd_(std::move(fd)), folder_(std::move(folder)), paths_(std::move(paths)), open_(isOpen) {}

  bool append(std::string_view bytes) override { return fd_.valid() && posix::writeAll(fd_.get(), bytes); }
  bool sync() override { return fd_.valid() && ::fdatasync(fd_.get()) == 0; }
  bool cutTo(std::size_t size) override {
    return fd_.valid() && ::ftruncate(fd_.get(), static_cast<off_t>(size)) == 0;
  }

  // Data first, then the name: a sealed name never stands for a record
  // whose end is still in memory. The lock goes last.
  bool seal() override {
    if (!fd_.valid()) return true;  // sealed before
    if (::fdatasync(fd_.get()) != 0) return false;
    if (open_ && !posix::renameNoReplace(paths_.open, paths_.sealed) && !sealedMeanwhile()) return false;
    open_ = false;
    if (!syncFolder(folder_)) return false;
    return fd_.close();
  }

  // Unlinked while still locked, so no other process takes it for an
  // interrupted record in between.
  bool discard() override {
    if (!fd_.valid() || !open_) return false;
    if (::unlink(paths_.open.c_str()) != 0) return false;
    open_ = false;
    syncFolder(folder_);  // best effort: a full volume may refuse it, and the name is gone either way
    fd_.close();
    return true;
  }

 private:
  // Reopened as open, and sealed by the writer that then let it go.
  bool sealedMeanwhile() const {
    struct stat st {};
    return errno == ENOENT && ::lstat(paths_.sealed.c_str(), &st) == 0;
  }

  FileDescriptor fd_;
  std::string folder_;
  RecordPaths paths_;
  bool open_;
};

// The process that holds a recovery, as its hold file says.
Text holderOf(int fd) {
  char buffer[256];
  ssize_t n = 0;
  do n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  while (n < 0 && errno == EINTR);
  return record_names::holderOf(std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
}

// Whether fd is still the file at path: a hold ending removes its file, and
// a lock taken on a removed file holds nothing.
bool stillAt(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

class PosixRecordHold : public RecordHold {
 public:
  PosixRecordHold(FileDescriptor fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  // Removed while still locked: whoever opened it meanwhile finds it gone.
  ~PosixRecordHold() override { ::unlink(path_.c_str()); }

 private:
  FileDescriptor fd_;
  std::string path_;
};

}  // namespace

PosixRecordStore::PosixRecordStore() : folder_(stateFolder()) {}

PosixRecordStore::PosixRecordStore(Text folder) : folder_(std::move(folder)) {}

std::unique_ptr<RecordFile> PosixRecordStore::create(TextView id, Text& error) {
  const std::optional<std::string> stem = nativeId(id);
  const std::optional<std::string> folder = posix::nativePath(folder_);
  if (!stem) {
    error = u"Cannot write the operation record: \"" + Text(id) + u"\" is not a valid record name";
    return nullptr;
  }
  if (folder_.empty() || !folder) {
    error = u"Cannot write the operation record: there is no home folder to keep it in (HOME is not set)";
    return nullptr;
  }
  const auto fail = [&](int cause) {
    error = u"Cannot write the operation record in " + folder_ + u": " + systemReason(cause);
    return nullptr;
  };
  if (const int cause = posix::makePrivateFolders(*folder)) return fail(cause);
  RecordPaths paths = recordPaths(*folder, *stem);
  struct stat st {};
  if (::lstat(paths.sealed.c_str(), &st) == 0) return fail(EEXIST);
  FileDescriptor fd = createLocked(*folder, paths.open);
  if (!fd.valid()) return fail(errno);
  if (!syncFolder(*folder)) {
    const int cause = errno;
    ::unlink(paths.open.c_str());  // ours, made just now, and still empty
    return fail(cause);
  }
  return std::make_unique<PosixRecordFile>(std::move(fd), *folder, std::move(paths), true);
}

std::unique_ptr<RecordFile> PosixRecordStore::reopen(TextView id, Text& error) {
  const std::optional<std::string> stem = nativeId(id);
  const std::optional<std::string> folder = posix::nativePath(folder_);
  if (!stem || folder_.empty() || !folder) {
    error = u"Cannot open the operation record \"" + Text(id) + u"\": it is not a valid record name";
    return nullptr;
  }
  RecordPaths paths = recordPaths(*folder, *stem);
  bool isOpen = false;
  FileDescriptor fd = openRecord(paths, O_WRONLY | O_APPEND, isOpen);
  if (!fd.valid()) {
    error = u"Cannot open the operation record " + Text(id) + u" in " + folder_ + u": " + systemReason(errno);
    return nullptr;
  }
  if (!lockNow(fd.get())) {
    error = u"The operation record " + Text(id) + u" in " + folder_ +
            (errno == EWOULDBLOCK ? Text(u" is in use by a running copy of Kavrin") : u": " + systemReason(errno));
    return nullptr;
  }
  return std::make_unique<PosixRecordFile>(std::move(fd), *folder, std::move(paths), isOpen);
}

std::vector<RecordName> PosixRecordStore::list() const {
  std::vector<RecordName> names;
  const std::optional<std::string> folder = posix::nativePath(folder_);
  DIR* dir = folder && !folder_.empty() ? ::opendir(folder->c_str()) : nullptr;
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir))
    if (std::optional<RecordName> record = record_names::recordOfFile(fromNative(entry->d_name)))
      names.push_back(std::move(*record));
  ::closedir(dir);
  record_names::sortNewestFirst(names);
  return names;
}

std::optional<std::string> PosixRecordStore::read(TextView id) const {
  const std::optional<std::string> stem = nativeId(id);
  const std::optional<std::string> folder = posix::nativePath(folder_);
  if (!stem || !folder || folder_.empty()) return std::nullopt;
  bool isOpen = false;
  const FileDescriptor fd = openRecord(recordPaths(*folder, *stem), O_RDONLY, isOpen);
  if (!fd.valid()) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool PosixRecordStore::held(TextView id) const {
  const std::optional<std::string> stem = nativeId(id);
  const std::optional<std::string> folder = posix::nativePath(folder_);
  if (!stem || !folder || folder_.empty()) return false;
  bool isOpen = false;
  const FileDescriptor fd = openRecord(recordPaths(*folder, *stem), O_RDONLY, isOpen);
  if (!fd.valid()) return false;
  if (lockNow(fd.get())) {
    ::flock(fd.get(), LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// Only the sealed name is unlinked: a record reopened meanwhile to append a
// closure keeps its descriptor, and an open record is never touched.
bool PosixRecordStore::remove(TextView id) {
  const std::optional<std::string> stem = nativeId(id);
  const std::optional<std::string> folder = posix::nativePath(folder_);
  if (!stem || !folder || folder_.empty()) return false;
  return ::unlink(recordPaths(*folder, *stem).sealed.c_str()) == 0;
}

std::unique_ptr<RecordHold> PosixRecordStore::hold(TextView id, Text& holder) {
  const std::optional<std::string> stem = nativeId(id);
  const std::optional<std::string> folder = posix::nativePath(folder_);
  if (!stem || !folder || folder_.empty()) {
    holder = u"the operation record \"" + Text(id) + u"\" is not a valid record name";
    return nullptr;
  }
  if (const int cause = posix::makePrivateFolders(*folder)) {
    holder = u"the record folder " + folder_ + u" cannot be used: " + systemReason(cause);
    return nullptr;
  }
  const std::string path = *folder + "/" + *stem + toNative(kHoldSuffix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!fd.valid()) {
      holder = u"the hold on the record cannot be made in " + folder_ + u": " + systemReason(errno);
      return nullptr;
    }
    if (!lockNow(fd.get())) {
      if (errno != EWOULDBLOCK) {
        holder = u"the hold on the record cannot be taken: " + systemReason(errno);
        return nullptr;
      }
      holder = holderOf(fd.get());
      return nullptr;
    }
    if (!stillAt(fd.get(), path)) continue;  // its last holder let go and removed it meanwhile
    const std::string who =
        std::to_string(::getpid()) + " " + std::string(program_invocation_short_name) + "\n";
    if (::ftruncate(fd.get(), 0) != 0 || !posix::writeAll(fd.get(), who)) {
      holder = u"the hold on the record cannot be written in " + folder_ + u": " + systemReason(errno);
      ::unlink(path.c_str());
      return nullptr;
    }
    return std::make_unique<PosixRecordHold>(std::move(fd), path);
  }
  holder = u"the hold on the record kept changing hands";
  return nullptr;
}

}  // namespace kavrin
