#include "platform/posix/posix_file_system.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/posix_attributes.h"
#include "platform/posix/posix_copy.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_listing.h"
#include "platform/posix/posix_mounts.h"
#include "platform/posix/posix_native.h"
#include "platform/posix/posix_rename.h"

namespace kavrin {

using posix::nativePath;

bool PosixFileSystem::exists(TextView path) const {
  const auto native = nativePath(path);
  struct stat st {};
  return native && ::lstat(native->c_str(), &st) == 0;
}

bool PosixFileSystem::isFolder(TextView path) const {
  const auto native = nativePath(path);
  struct stat st {};
  return native && ::stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::uint32_t PosixFileSystem::attributes(TextView path) const {
  const auto native = nativePath(path);
  return native ? posix::pathAttributes(*native) : kInvalidAttributes;
}

bool PosixFileSystem::setNormal(TextView path) {
  const auto native = nativePath(path);
  struct stat st {};
  if (!native || ::stat(native->c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) != 0 || ::chmod(native->c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::vector<DirEntry> PosixFileSystem::list(TextView folder) const {
  std::vector<DirEntry> entries;
  forEachEntry(folder, [&](const DirEntry& entry) { entries.push_back(entry); });
  return entries;
}

void PosixFileSystem::forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const {
  if (const auto native = nativePath(folder)) posix::forEachFolderEntry(*native, visit);
}

void PosixFileSystem::forEachEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit) const {
  if (const auto native = nativePath(folder)) posix::forEachFolderEntryUntil(*native, visit);
}

bool PosixFileSystem::rename(TextView from, TextView to) {
  const auto nativeFrom = nativePath(from);
  const auto nativeTo = nativePath(to);
  return nativeFrom && nativeTo && posix::renameNoReplace(*nativeFrom, *nativeTo);
}

bool PosixFileSystem::copyFile(TextView from, TextView to, bool failIfExists) {
  const auto nativeFrom = nativePath(from);
  const auto nativeTo = nativePath(to);
  if (!nativeFrom || !nativeTo) return false;
  return failIfExists ? posix::copyFileExclusive(*nativeFrom, *nativeTo) : posix::copyFileOver(*nativeFrom, *nativeTo);
}

bool PosixFileSystem::deleteFile(TextView path) {
  const auto native = nativePath(path);
  return native && ::unlink(native->c_str()) == 0;
}

bool PosixFileSystem::createFolder(TextView path) {
  const auto native = nativePath(path);
  return native && ::mkdir(native->c_str(), 0777) == 0;
}

bool PosixFileSystem::removeEmptyFolder(TextView path) {
  const auto native = nativePath(path);
  return native && ::rmdir(native->c_str()) == 0;
}

std::vector<Text> PosixFileSystem::driveRoots() const {
  std::vector<Text> roots{Text(u"/")};
  for (const std::string& point : posix::readMediaMountPoints()) roots.push_back(fromNative(point));
  return roots;
}

bool PosixFileSystem::driveExists(TextView root) const {
  while (root.size() > 1 && root.back() == u'/') root.remove_suffix(1);
  for (const Text& known : driveRoots())
    if (known == root) return true;
  return false;
}

bool PosixFileSystem::nameFits(TextView name) const {
  // NAME_MAX counts bytes; every Linux file system we meet keeps to 255.
  return toNative(name).size() <= NAME_MAX;
}

Text PosixFileSystem::programFile() const {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return fromNative(std::string_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);  // may have been cut short
  }
}

Text PosixFileSystem::expand(TextView text) const { return posix::expandVariables(text); }

}  // namespace kavrin
