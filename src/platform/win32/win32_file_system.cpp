/*
 * Carries out the FileSystem operations with wide Win32 calls, passing each path through callPath
 * and each failure through lastFsError. The plain calls act on a path directly. The checked steps
 * take a base and a relative path instead: HeldParent or HeldFolders first opens and holds every
 * folder below the base, and the entry is then named by the held folder's path plus one last
 * component. A name about to be made passes isPlainName first, so a bad one fails with BadName
 * before the system is asked.
 */
#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <array>

#include "platform/path.h"
#include "platform/win32/win32_copy.h"
#include "platform/win32/win32_entry.h"
#include "platform/win32/win32_fs_error.h"
#include "platform/win32/win32_listing.h"
#include "platform/win32/win32_names.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_volume.h"

namespace kavrin {

using win32::callPath;
using win32::Handle;
using win32::HeldFolders;
using win32::lastFsError;

namespace {

constexpr std::size_t kLongestName = 255;     // UTF-16 units, as NTFS and FAT count them
constexpr std::size_t kLongestPath = 32767;   // the long form's limit, its terminating zero included

// A path callPath cannot express gives INVALID_FILE_ATTRIBUTES, just like a missing entry, so
// exists and isFolder answer false for it.
DWORD attributesOf(TextView path) {
  const auto native = callPath(path);
  return native ? ::GetFileAttributesW(native->c_str()) : INVALID_FILE_ATTRIBUTES;
}

// The path for a call that makes an entry at it: nothing when its last
// component is not a name Windows takes as it stands.
std::optional<std::wstring> newEntryPath(TextView path) {
  // Only the last component is checked; the folders above it are passed as given.
  if (!win32::isPlainName(nameView(path, kWindowsPaths))) return std::nullopt;
  return callPath(path);
}

// base/relative with every folder of relative held; name is relative's last
// component, checked as a name that can be made.
struct HeldParent {
  HeldFolders folders;
  Text name;
  FsError open(TextView base, TextView relative) {
    // relativeComponents either fails or returns at least one part, so back() and pop_back()
    // always have an element. A one-part relative leaves no folders to hold below base.
    auto parts = win32::relativeComponents(relative);
    if (!parts) return FsError::BadName;
    name = std::move(parts->back());
    parts->pop_back();
    return folders.open(base, *parts);
  }
  // The held path already ends in a separator, so the name is appended directly.
  std::optional<std::wstring> entryPath() const { return callPath(folders.path() + name); }
};

// The expected entry, checked and deleted on one handle that nobody else
// may write to, rename or delete meanwhile.
FsError removeCheckedEntry(const std::wstring& path, const FileIdentity& expected) {
  // The handle shares only reading, so while it is open no one else can write, rename or delete
  // the entry. DELETE access lets this same handle delete it.
  constexpr DWORD kAccess = DELETE | FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
  const Handle entry = win32::openEntry(path, kAccess, FILE_SHARE_READ);
  if (!entry.valid()) return lastFsError();
  FileIdentity found;
  if (const FsError error = win32::identityOf(entry.get(), found); error != FsError::None) return error;
  if (!sameIdentity(found, expected)) return FsError::Changed;
  // The checksum is compared only for files, and only when the expected identity carries one.
  if (expected.hasChecksum && found.kind == EntryKind::File) {
    std::uint32_t checksum = 0;
    if (!win32::checksumOf(entry.get(), checksum)) return lastFsError();
    if (checksum != expected.checksum) return FsError::Changed;
  }
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &basic, sizeof basic)) return lastFsError();
  const bool readOnly = basic.FileAttributes & FILE_ATTRIBUTE_READONLY;
  FILE_BASIC_INFO writable{};
  // In FILE_BASIC_INFO, zero times and a zero attribute value both mean "leave as is".
  // FILE_ATTRIBUTE_NORMAL is ORed in so the cleared value is never zero and always takes effect.
  writable.FileAttributes = (basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
  // A read-only file refuses the delete disposition, so the bit is cleared first on this handle.
  if (readOnly && !::SetFileInformationByHandle(entry.get(), FileBasicInfo, &writable, sizeof writable))
    return lastFsError();
  FILE_DISPOSITION_INFO dispose{TRUE};
  // The delete takes effect when the handle closes, on return.
  if (::SetFileInformationByHandle(entry.get(), FileDispositionInfo, &dispose, sizeof dispose))
    return FsError::None;
  // The error is taken before the restore because the restore's own call would overwrite the last
  // error. A failing restore is ignored.
  const FsError error = lastFsError();
  if (readOnly) {
    writable.FileAttributes = basic.FileAttributes;
    ::SetFileInformationByHandle(entry.get(), FileBasicInfo, &writable, sizeof writable);
  }
  return error;
}

FsError moveWithoutReplacing(const std::wstring& from, const std::wstring& to) {
  // With no flags, an existing target makes the call fail instead of being replaced.
  return ::MoveFileExW(from.c_str(), to.c_str(), 0) ? FsError::None : lastFsError();
}

}  // namespace

bool Win32FileSystem::exists(TextView path) const { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool Win32FileSystem::isFolder(TextView path) const {
  const DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t Win32FileSystem::attributes(TextView path) const {
  const DWORD attributes = attributesOf(path);
  // logicAttributes keeps only the read-only, hidden, system and folder bits.
  return attributes == INVALID_FILE_ATTRIBUTES ? kInvalidAttributes : win32::logicAttributes(attributes);
}

// "Normal" as Windows means it: read-only, hidden and system all cleared.
bool Win32FileSystem::setNormal(TextView path) {
  const auto native = callPath(path);
  const DWORD attributes = attributesOf(path);
  if (!native || attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Example: 0x21 (archive, read-only) clears to 0x20. If no bit is left, FILE_ATTRIBUTE_NORMAL is
  // set instead, because that value must stand alone.
  const DWORD cleared =
      attributes & ~DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // No system call is made when there is no bit to clear.
  return cleared == attributes || ::SetFileAttributesW(native->c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL);
}

std::vector<DirEntry> Win32FileSystem::list(TextView folder) const {
  std::vector<DirEntry> entries;
  // This call does not report whether the listing stopped early; readWholeFolder returns that.
  forEachEntry(folder, [&](const DirEntry& entry) { entries.push_back(entry); });
  return entries;
}

void Win32FileSystem::forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const {
  win32::forEachFolderEntryUntil(folder, [&](const DirEntry& entry) {
    visit(entry);
    return true;
  });
}

void Win32FileSystem::forEachEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit) const {
  win32::forEachFolderEntryUntil(folder, visit);
}

bool Win32FileSystem::readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const {
  return win32::forEachFolderEntryUntil(folder, [&](const DirEntry& entry) {
    visit(entry);
    return true;
  });
}

// Because moveNoReplace never replaces, this fails whenever to already exists.
bool Win32FileSystem::rename(TextView from, TextView to) { return moveNoReplace(from, to) == FsError::None; }

bool Win32FileSystem::copyFile(TextView from, TextView to, bool failIfExists) {
  const auto nativeFrom = callPath(from);
  const auto nativeTo = newEntryPath(to);
  // Only the target's last name is checked as makeable. failIfExists decides whether an existing
  // target may be overwritten.
  return nativeFrom && nativeTo && ::CopyFileW(nativeFrom->c_str(), nativeTo->c_str(), failIfExists);
}

bool Win32FileSystem::deleteFile(TextView path) {
  const auto native = callPath(path);
  return native && ::DeleteFileW(native->c_str());
}

bool Win32FileSystem::createFolder(TextView path) {
  const auto native = newEntryPath(path);
  return native && ::CreateDirectoryW(native->c_str(), nullptr);
}

bool Win32FileSystem::removeEmptyFolder(TextView path) {
  const auto native = callPath(path);
  return native && ::RemoveDirectoryW(native->c_str());
}

FsError Win32FileSystem::identity(TextView path, FileIdentity& out) const {
  out = FileIdentity();
  const auto native = callPath(path);
  if (!native) return FsError::BadName;
  // The entry is opened with full sharing and attribute access only, so reading its identity
  // neither blocks other opens nor is refused by them.
  const Handle entry = win32::openEntry(*native, win32::kIdentityAccess, win32::kShareAll);
  if (!entry.valid()) return lastFsError();
  return win32::identityOf(entry.get(), out);
}

FsError Win32FileSystem::moveNoReplace(TextView from, TextView to) {
  const auto nativeFrom = callPath(from);
  const auto nativeTo = newEntryPath(to);
  if (!nativeFrom || !nativeTo) return FsError::BadName;
  return moveWithoutReplacing(*nativeFrom, *nativeTo);
}

FsError Win32FileSystem::copyToNew(TextView from, TextView base, TextView relative, FileIdentity& made,
                                   bool withChecksum) {
  made = FileIdentity();
  HeldParent parent;
  const auto nativeFrom = callPath(from);
  if (!nativeFrom) return FsError::BadName;
  if (const FsError error = parent.open(base, relative); error != FsError::None) return error;
  const auto folder = callPath(parent.folders.path());
  // The last component must be a makeable name; the copy goes into the held folder under that
  // name.
  if (!folder || !win32::isPlainName(parent.name)) return FsError::BadName;
  std::uint32_t checksum = 0;
  const FsError error =
      win32::copyToNewIn(*nativeFrom, *folder, win32::wide(parent.name), made, withChecksum ? &checksum : nullptr);
  // The checksum counts only when it was asked for and the copy succeeded; otherwise hasChecksum
  // stays false.
  made.hasChecksum = withChecksum && error == FsError::None;
  made.checksum = checksum;
  return error;
}

FsError Win32FileSystem::makeFolder(TextView base, TextView relative, FileIdentity& made) {
  made = FileIdentity();
  HeldParent parent;
  if (const FsError error = parent.open(base, relative); error != FsError::None) return error;
  const auto path = parent.entryPath();
  if (!path || !win32::isPlainName(parent.name)) return FsError::BadName;
  if (!::CreateDirectoryW(path->c_str(), nullptr)) return lastFsError();
  // The new folder's identity is read through a fresh handle opened on the folder itself.
  const Handle folder = win32::openEntry(*path, win32::kIdentityAccess, win32::kShareAll);
  if (!folder.valid()) return lastFsError();
  return win32::identityOf(folder.get(), made);
}

FsError Win32FileSystem::moveInFolder(TextView base, TextView fromRelative, TextView toRelative) {
  const auto from = win32::relativeComponents(fromRelative);
  const auto to = win32::relativeComponents(toRelative);
  // Both paths must have the same number of components and agree in all but the last, so the move
  // stays inside one folder. Example: "x\old" to "x\new" passes, while "x\old" to "y\new" gives
  // BadName.
  if (!from || !to || from->size() != to->size() ||
      !std::equal(from->begin(), from->end() - 1, to->begin()))
    return FsError::BadName;
  HeldFolders folders;
  if (const FsError error = folders.open(base, std::vector<Text>(from->begin(), from->end() - 1));
      error != FsError::None)
    return error;
  // Only the new name must be makeable; the old name refers to an entry that already exists.
  if (!win32::isPlainName(to->back())) return FsError::BadName;
  const auto nativeFrom = callPath(folders.path() + from->back());
  const auto nativeTo = callPath(folders.path() + to->back());
  if (!nativeFrom || !nativeTo) return FsError::BadName;
  return moveWithoutReplacing(*nativeFrom, *nativeTo);
}

FsError Win32FileSystem::removeIfSame(TextView base, TextView relative, const FileIdentity& expected) {
  HeldParent parent;
  if (const FsError error = parent.open(base, relative); error != FsError::None) return error;
  const auto path = parent.entryPath();
  // Here only the path's form is checked, not whether the name is plain.
  if (!path) return FsError::BadName;
  return removeCheckedEntry(*path, expected);
}

FsError Win32FileSystem::syncVolume(TextView folder) {
  std::array<wchar_t, MAX_PATH + 1> root{};
  const auto native = callPath(folder);
  // Any failure to find the volume root gives NotFound.
  if (!native || !::GetVolumePathNameW(native->c_str(), root.data(), static_cast<DWORD>(root.size())))
    return FsError::NotFound;
  // "\\.\C:" names the volume itself; flushing it needs an administrator.
  std::wstring volume(root.data());
  // Only a root that starts with a drive letter can be named as a volume, so a share root such as
  // "\\server\share\" gives NotSupported.
  if (volume.size() < 2 || volume[1] != L':') return FsError::NotSupported;
  // Example: "D:\" becomes "\\.\D:".
  volume = L"\\\\.\\" + volume.substr(0, 2);
  const Handle handle(::CreateFileW(volume.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  if (!handle.valid()) return lastFsError();
  return ::FlushFileBuffers(handle.get()) ? FsError::None : lastFsError();
}

std::vector<Text> Win32FileSystem::driveRoots() const { return win32::driveLetters(); }

bool Win32FileSystem::driveExists(TextView root) const {
  for (const Text& known : driveRoots())
    if (samePath(pathRoot(root, kWindowsPaths), known, kWindowsPaths)) return true;
  return false;
}

// Length is counted in UTF-16 units: 255 fits, 256 does not.
bool Win32FileSystem::nameFits(TextView name) const { return name.size() <= kLongestName; }

// The comparison is strict because the limit counts the terminating zero, so at most 32766 units
// fit.
bool Win32FileSystem::pathFits(TextView path) const { return fileOperationPath(path, kWindowsPaths).size() < kLongestPath; }

FsError Win32FileSystem::volumeKind(TextView folder, VolumeKind& kind) const {
  return win32::volumeKindOf(folder, kind);
}

FsError Win32FileSystem::caseRule(TextView folder, TextView knownName, CaseRule& rule) const {
  return win32::caseRuleOf(folder, knownName, rule);
}

Text Win32FileSystem::programFile() const {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A result below the buffer size means the whole name fit; a result equal to it means the name
    // was cut.
    if (n < buffer.size()) return win32::fromWide(std::wstring_view(buffer.data(), n));
    // The buffer doubles (260, 520, 1040 units) until the name fits.
    buffer.resize(buffer.size() * 2);  // cut short
  }
}

Text Win32FileSystem::expand(TextView text) const {
  const std::wstring in = win32::wide(text);
  std::wstring out(in.size() + 256, L'\0');
  for (;;) {
    // The call returns the size needed including the terminating zero, or 0 on failure.
    const DWORD n = ::ExpandEnvironmentStringsW(in.c_str(), out.data(), static_cast<DWORD>(out.size()));
    // On failure the text comes back unexpanded.
    if (n == 0) return Text(text);
    // The result fits when n is at most the buffer size, and n - 1 drops the zero. Otherwise the
    // buffer grows to exactly n and the call repeats.
    if (n <= out.size()) return win32::fromWide(std::wstring_view(out.data(), n - 1));
    out.resize(n);
  }
}

}  // namespace kavrin
