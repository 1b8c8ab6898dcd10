/*
 * Carries out the FileSystem contract on Linux calls by turning each TextView path into a native
 * byte string and handing it to the posix helpers or straight to the kernel. The older calls take
 * whole paths and answer plain bools. The FsError calls reach their target through base/relative:
 * they open the parent folder first and act on the last name inside it, so every later step uses
 * that same folder. Errors are mapped from errno by fsErrorFromErrno, and out parameters get a
 * default before the first step, so a failure leaves them defined.
 */
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_attributes.h"
#include "platform/posix/posix_beneath.h"
#include "platform/posix/posix_case_probe.h"
#include "platform/posix/posix_copy.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_fs_error.h"
#include "platform/posix/posix_identity.h"
#include "platform/posix/posix_listing.h"
#include "platform/posix/posix_mounts.h"
#include "platform/posix/posix_native.h"
#include "platform/posix/posix_open_folder.h"
#include "platform/posix/posix_remove.h"
#include "platform/posix/posix_rename.h"
#include "platform/posix/posix_volume_kind.h"

namespace kavrin {

using posix::FileDescriptor;
using posix::fsErrorFromErrno;
using posix::identityAt;
using posix::nativePath;

namespace {

// base/relative opened up to its last component; BadName for a NUL anywhere.
FsError openParent(TextView base, TextView relative, FileDescriptor& folder, std::string& name) {
  // Both halves are converted before anything is opened, so a NUL in either one fails with BadName
  // and nothing is touched.
  const auto nativeBase = nativePath(base);
  const auto nativeRelative = nativePath(relative);
  if (!nativeBase || !nativeRelative) return FsError::BadName;
  return posix::openParentBeneath(*nativeBase, *nativeRelative, folder, name);
}

}  // namespace

// lstat does not follow links, so a link whose target is gone still counts as existing. isFolder
// uses stat, so a link to a folder counts as a folder.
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
  // Only the owner's write bit is added and the other bits are kept: 0444 becomes 0644. A mode
  // that already has it answers true without calling chmod.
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

bool PosixFileSystem::readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const {
  const auto native = nativePath(folder);
  // The visitor never stops the walk, so the answer is what forEachFolderEntryUntil gives for a
  // walk to the end.
  return native && posix::forEachFolderEntryUntil(*native, [&](const DirEntry& entry) {
           visit(entry);
           return true;
         });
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
  // failIfExists picks between creating the target with O_EXCL and replacing it through a
  // temporary file renamed over it.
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

FsError PosixFileSystem::identity(TextView path, FileIdentity& out) const {
  out = FileIdentity();
  const auto native = nativePath(path);
  return native ? identityAt(AT_FDCWD, *native, out) : FsError::BadName;
}

FsError PosixFileSystem::moveNoReplace(TextView from, TextView to) {
  const auto nativeFrom = nativePath(from);
  const auto nativeTo = nativePath(to);
  if (!nativeFrom || !nativeTo) return FsError::BadName;
  return fsErrorFromErrno(posix::renameNoReplaceAt(AT_FDCWD, *nativeFrom, AT_FDCWD, *nativeTo));
}

FsError PosixFileSystem::copyToNew(TextView from, TextView base, TextView relative, FileIdentity& made,
                                   bool withChecksum) {
  made = FileIdentity();
  const auto nativeFrom = nativePath(from);
  if (!nativeFrom) return FsError::BadName;
  FileDescriptor folder;
  std::string name;
  if (const FsError error = openParent(base, relative, folder, name); error != FsError::None) return error;
  struct stat st {};
  // The checksum is passed only when it was asked for. Otherwise it stays 0 and made records
  // hasChecksum as false.
  std::uint32_t checksum = 0;
  if (const int error = posix::copyToNewAt(*nativeFrom, folder.get(), name, st, withChecksum ? &checksum : nullptr))
    return fsErrorFromErrno(error);
  made = posix::identityOf(st);
  made.hasChecksum = withChecksum;
  made.checksum = checksum;
  return FsError::None;
}

FsError PosixFileSystem::makeFolder(TextView base, TextView relative, FileIdentity& made) {
  made = FileIdentity();
  FileDescriptor folder;
  std::string name;
  if (const FsError error = openParent(base, relative, folder, name); error != FsError::None) return error;
  // The identity is read through the same open folder and name, so it describes the entry just
  // made under that parent, not a path looked up again from base.
  if (::mkdirat(folder.get(), name.c_str(), 0777) != 0) return fsErrorFromErrno(errno);
  return identityAt(folder.get(), name, made);
}

FsError PosixFileSystem::moveInFolder(TextView base, TextView fromRelative, TextView toRelative) {
  const auto nativeBase = nativePath(base);
  const auto nativeFrom = nativePath(fromRelative);
  const auto nativeTo = nativePath(toRelative);
  if (!nativeBase || !nativeFrom || !nativeTo) return FsError::BadName;
  const auto from = posix::splitRelative(*nativeFrom);
  const auto to = posix::splitRelative(*nativeTo);
  // Both names must sit in the same folder below base. Different folder parts answer BadName
  // before anything is opened, so the rename below works on one descriptor for both sides.
  if (!from || !to || from->folders != to->folders) return FsError::BadName;
  FileDescriptor folder;
  if (const FsError error = posix::openFolderBeneath(*nativeBase, from->folders, folder); error != FsError::None)
    return error;
  return fsErrorFromErrno(posix::renameNoReplaceAt(folder.get(), from->name, folder.get(), to->name));
}

FsError PosixFileSystem::removeIfSame(TextView base, TextView relative, const FileIdentity& expected) {
  FileDescriptor folder;
  std::string name;
  if (const FsError error = openParent(base, relative, folder, name); error != FsError::None) return error;
  return posix::removeIfSameAt(folder.get(), name, expected);
}

FsError PosixFileSystem::syncVolume(TextView folder) {
  const auto native = nativePath(folder);
  if (!native) return FsError::BadName;
  const FileDescriptor fd(::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fsErrorFromErrno(errno);
  // syncfs flushes the whole file system that holds the folder, not only the folder.
  return ::syncfs(fd.get()) == 0 ? FsError::None : fsErrorFromErrno(errno);
}

std::unique_ptr<OpenFolder> PosixFileSystem::openFolder(TextView path) {
  if (const auto native = nativePath(path)) {
    // O_PATH gives a handle to the folder without reading it. When it cannot be opened, the base
    // class's openFolder answers instead.
    FileDescriptor folder(::open(native->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) return posix::openFolderAt(std::move(folder));
  }
  return FileSystem::openFolder(path);
}

std::unique_ptr<OpenFolder> PosixFileSystem::openFolderBelow(TextView base, TextView relative) {
  const auto nativeBase = nativePath(base);
  const auto nativeRelative = nativePath(relative);
  if (nativeBase && nativeRelative) {
    // When the relative part does not split or cannot be opened beneath base, the base class's
    // openFolderBelow answers.
    const std::optional<std::vector<std::string>> folders = posix::splitComponents(*nativeRelative);
    FileDescriptor folder;
    if (folders && posix::openFolderBeneath(*nativeBase, *folders, folder) == FsError::None)
      return posix::openFolderAt(std::move(folder));
  }
  return FileSystem::openFolderBelow(base, relative);
}

std::vector<Text> PosixFileSystem::driveRoots() const {
  // "/" always comes first, followed by the media mount points read from the mount table.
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

bool PosixFileSystem::pathFits(TextView path) const {
  // PATH_MAX counts the terminating zero.
  return toNative(path).size() < PATH_MAX;
}

FsError PosixFileSystem::volumeKind(TextView folder, VolumeKind& kind) const {
  kind = VolumeKind::Posix;
  const auto native = nativePath(folder);
  if (!native) return FsError::BadName;
  // kind starts as Posix so a failed lookup still leaves an answer. An empty path means the
  // current folder, ".".
  return fsErrorFromErrno(posix::volumeKindOf(native->empty() ? std::string(".") : *native, kind));
}

FsError PosixFileSystem::caseRule(TextView folder, TextView knownName, CaseRule& rule) const {
  rule = CaseRule::Exact;
  const auto native = nativePath(folder);
  const auto name = nativePath(knownName);
  if (!native || !name) return FsError::BadName;
  // rule starts as Exact, the same default probeCaseRule sets. An empty folder path is asked as
  // ".", and an empty knownName makes the probe fall back to a listed name or a made one.
  return fsErrorFromErrno(posix::probeCaseRule(native->empty() ? std::string(".") : *native, *name, rule));
}

Text PosixFileSystem::programFile() const {
  std::string buffer(256, '\0');
  for (;;) {
    // readlink writes no terminating zero and cuts a target that does not fit. When n fills the
    // buffer the target may be longer, so the buffer doubles (256, 512, …) and the read runs
    // again. A failed read gives empty text.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return fromNative(std::string_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);  // may have been cut short
  }
}

// Only the %NAME% form is expanded, through expandVariables.
Text PosixFileSystem::expand(TextView text) const { return posix::expandVariables(text); }

}  // namespace kavrin
