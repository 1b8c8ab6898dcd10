/*
 * Implements OpenFolder over a descriptor the object owns, so each step names its entry relative
 * to that folder rather than by a full path. Every name goes through nativeName first, and a
 * refused name answers BadName before any system call. identity reports the entry itself without
 * following a link. moveNoReplace renames inside the folder without replacing anything. copyToNew
 * copies a source path into a new entry and reports the made file's identity, with its checksum
 * when asked.
 */
#include "platform/posix/posix_open_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/posix/posix_copy.h"
#include "platform/posix/posix_fs_error.h"
#include "platform/posix/posix_identity.h"
#include "platform/posix/posix_native.h"
#include "platform/posix/posix_rename.h"

namespace kavrin::posix {
namespace {

// The bytes of one component, or nothing for "", ".", ".." and a name that
// holds a separator or a NUL (checked on the bytes, where memchr does it).
std::optional<std::string> nativeName(TextView name) {
  std::string native = toNative(name);
  if (native.empty() || native == "." || native == ".." || native.find('/') != std::string::npos ||
      native.find('\0') != std::string::npos)
    return std::nullopt;
  return native;
}

class DescriptorFolder final : public OpenFolder {
 public:
  explicit DescriptorFolder(FileDescriptor folder) : folder_(std::move(folder)) {}

  FsError identity(TextView name, FileIdentity& out) override {
    // Reset first, so a failure never leaves an earlier identity in out.
    out = FileIdentity();
    const auto native = nativeName(name);
    if (!native) return FsError::BadName;
    return identityAt(folder_.get(), *native, out);
  }

  FsError moveNoReplace(TextView from, TextView to) override {
    const auto nativeFrom = nativeName(from);
    const auto nativeTo = nativeName(to);
    if (!nativeFrom || !nativeTo) return FsError::BadName;
    // Both sides use the same descriptor, so the entry stays in this folder; the call answers 0 or
    // an errno.
    return fsErrorFromErrno(renameNoReplaceAt(folder_.get(), *nativeFrom, folder_.get(), *nativeTo));
  }

  FsError copyToNew(TextView fromPath, TextView name, FileIdentity& made, bool withChecksum) override {
    made = FileIdentity();
    const auto nativeFrom = nativePath(fromPath);
    const auto native = nativeName(name);
    if (!nativeFrom || !native) return FsError::BadName;
    struct stat st {};
    std::uint32_t checksum = 0;
    // A nonzero return is the errno of the failed copy; on success st describes the new file, and
    // the checksum is computed only when its pointer is passed.
    if (const int error = copyToNewAt(*nativeFrom, folder_.get(), *native, st, withChecksum ? &checksum : nullptr))
      return fsErrorFromErrno(error);
    made = identityOf(st);
    // Without a checksum the field stays 0 and hasChecksum false marks it as absent.
    made.hasChecksum = withChecksum;
    made.checksum = checksum;
    return FsError::None;
  }

 private:
  FileDescriptor folder_;
};

}  // namespace

std::unique_ptr<OpenFolder> openFolderAt(FileDescriptor folder) {
  return std::make_unique<DescriptorFolder>(std::move(folder));
}

}  // namespace kavrin::posix
