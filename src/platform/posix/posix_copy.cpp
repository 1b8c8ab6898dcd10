#include "platform/posix/posix_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/crc32.h"
#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_native.h"

namespace kavrin::posix {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;  // below malloc's mmap threshold

// Opens a regular file for reading. O_NONBLOCK keeps a named pipe from
// blocking the open; the pipe is refused right after. The flag stays: reads
// of a regular file never wait for it, and taking it back would cost two
// calls per file.
// On failure errno says why (EISDIR or EINVAL for what is not a file).
FileDescriptor openSource(const std::string& from, struct stat& st) {
  FileDescriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!in.valid() || ::fstat(in.get(), &st) != 0) return FileDescriptor();
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return FileDescriptor();
  }
  return in;
}

// With checksum, the CRC-32 of every byte written is folded into it.
bool readWriteToEnd(int in, int out, std::uint32_t* checksum = nullptr) {
  const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  for (;;) {
    const ssize_t n = ::read(in, buffer.get(), kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(out, std::string_view(buffer.get(), static_cast<std::size_t>(n)))) return false;
    if (checksum) *checksum = crc32(std::string_view(buffer.get(), static_cast<std::size_t>(n)), *checksum);
  }
}

// copy_file_range lets the kernel copy (or share extents) the size fstat
// gave: the copy is the file as it was when opened. Where it cannot, or
// stops short (another file system, a file that reports size 0 as /proc
// does), read and write take over from where it stopped, to the end.
bool copyBytes(int in, int out, off_t size) {
  off_t done = 0;
  while (done < size) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(size - done), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return (size > 0 && done == size) || readWriteToEnd(in, out);
}

// The source's mode on the new target. A volume that keeps no modes (FAT
// through a FUSE driver answers ENOSYS, the kernel's FAT EPERM for a mode
// it cannot store) keeps the copy with the mode it gives every file: the
// target is our own new file, so no other refusal is possible there.
bool copyMode(int out, mode_t mode) {
  if (::fchmod(out, mode & 07777) == 0) return true;
  return errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM;
}

// Fills the open target and gives it the source's mode and modification
// time (after the last write, which would move the time again); made then
// describes the finished target. With checksum the bytes pass through
// memory, where their CRC-32 is taken as they go by. On failure errno says
// why.
bool fillTarget(int in, FileDescriptor& out, const struct stat& st, struct stat& made,
                std::uint32_t* checksum = nullptr) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  const bool filled = checksum ? readWriteToEnd(in, out.get(), checksum) : copyBytes(in, out.get(), st.st_size);
  return filled && copyMode(out.get(), st.st_mode) &&
         ::futimens(out.get(), times) == 0 && ::fstat(out.get(), &made) == 0 && out.close();
}

}  // namespace

int copyToNewAt(const std::string& from, int folder, const std::string& name, struct stat& made,
                std::uint32_t* checksum) {
  struct stat st {};
  const FileDescriptor in = openSource(from, st);
  if (!in.valid()) return errno;
  // 0600 until the copy is whole; fillTarget gives the source's mode.
  FileDescriptor out(
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (!out.valid()) return errno;
  if (checksum) *checksum = 0;
  if (fillTarget(in.get(), out, st, made, checksum)) return 0;
  const int error = errno;
  ::unlinkat(folder, name.c_str(), 0);  // made exclusively above: ours to remove
  return error;
}

bool copyFileExclusive(const std::string& from, const std::string& to) {
  struct stat made {};
  return copyToNewAt(from, AT_FDCWD, to, made) == 0;
}

bool copyFileOver(const std::string& from, const std::string& to) {
  struct stat st {};
  const FileDescriptor in = openSource(from, st);
  if (!in.valid()) return false;
  std::string temporary = folderPart(to) + ".kavrin-copy-XXXXXX";
  FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!out.valid()) return false;
  struct stat made {};
  if (fillTarget(in.get(), out, st, made) && ::rename(temporary.c_str(), to.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace kavrin::posix
