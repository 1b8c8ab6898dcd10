/*
 * Reads what stands at a path on Windows without following links. openEntry opens the entry
 * itself, identityOf turns one such handle into a FileIdentity, and checksumOf reads the same
 * handle's bytes for a CRC-32. HeldFolders::open walks from a base folder down a list of
 * components: it opens each one with openEntry, checks through identityOf that it is a real
 * folder, and keeps every handle so the chain stays in place while held. The path it builds is
 * what later calls append a last name to.
 */
#include "platform/win32/win32_entry.h"

#include <windows.h>

#include "platform/crc32.h"
#include "platform/path.h"
#include "platform/win32/win32_fs_error.h"
#include "platform/win32/win32_text.h"

namespace kavrin::win32 {
namespace {

// A FILETIME counts 100 ns units from 1601, so subtracting this many units moves the zero to 1970.
constexpr std::int64_t kEpochDifference = 116444736000000000LL;  // 1601 to 1970 in 100 ns

std::int64_t fileTime(const FILETIME& time) {
  // The two 32-bit halves are joined into one count, with the high half shifted up.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Only symbolic links and junctions count as links; any other reparse point keeps the kind its
// folder bit gives.
bool isLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

// The held folders keep data access (listing) so that their missing
// delete sharing counts: an open for attributes alone is not weighed
// against other opens.
constexpr DWORD kHoldAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

}  // namespace

Handle openEntry(const std::wstring& path, unsigned long access, unsigned long share) {
  return Handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Example: windowsTime = kEpochDifference + 10000000 (one second after 1970) gives 10000000 * 100
// = 1000000000 ns.
std::int64_t unixNanoseconds(std::int64_t windowsTime) { return (windowsTime - kEpochDifference) * 100; }

FsError identityOf(HANDLE entry, FileIdentity& out) {
  // The reset comes first, so a failing call leaves an empty identity, and a folder keeps its size
  // and both times at zero.
  out = FileIdentity();
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandle(entry, &info) ||
      !::GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic))
    return lastFsError();
  EntryKind kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // The reparse tag is asked for only when the reparse bit is set.
    if (!::GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag)) return lastFsError();
    if (isLinkTag(tag.ReparseTag)) kind = EntryKind::Link;
  }
  out.kind = kind;
  out.device = info.dwVolumeSerialNumber;
  out.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (kind != EntryKind::Folder) {
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.modifiedNs = unixNanoseconds(fileTime(info.ftLastWriteTime));
    out.changedNs = unixNanoseconds(basic.ChangeTime.QuadPart);
  }
  return FsError::None;
}

bool checksumOf(HANDLE file, std::uint32_t& checksum) {
  LARGE_INTEGER start{};
  // The read starts at the beginning because the handle's position may already have moved.
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  checksum = 0;
  // The buffer is 64 KiB per thread. Each chunk's CRC continues from the value of the chunks
  // before it.
  static thread_local char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
    // A zero-byte read marks the end, so an empty file leaves checksum at 0.
    if (got == 0) return true;
    checksum = crc32(std::string_view(buffer, got), checksum);
  }
}

FsError HeldFolders::open(TextView base, const std::vector<Text>& folders) {
  // Clearing closes any handles held from an earlier open.
  handles_.clear();
  const auto basePath = callPath(base);
  if (!basePath) return FsError::BadName;
  // The base is the folder the user chose, taken as it is (a link to it
  // followed); below it nothing is followed.
  Handle held(::CreateFileW(basePath->c_str(), kHoldAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!held.valid()) return lastFsError();
  handles_.push_back(std::move(held));
  path_ = Text(base);
  for (const Text& folder : folders) {
    // Each folder is joined onto path_ and opened as itself. A link returns IsLink and a file
    // returns NotFound; on any early return the handles opened so far stay held and path_ keeps
    // the path reached so far.
    path_ = joinPath(path_, folder, kWindowsPaths);
    const auto path = callPath(path_);
    if (!path) return FsError::BadName;
    Handle next = openEntry(*path, kHoldAccess, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!next.valid()) return lastFsError();
    FileIdentity identity;
    if (const FsError error = identityOf(next.get(), identity); error != FsError::None) return error;
    if (identity.kind == EntryKind::Link) return FsError::IsLink;
    if (identity.kind != EntryKind::Folder) return FsError::NotFound;
    handles_.push_back(std::move(next));
  }
  // Example: base "D:\data" with folders {"a"} gives "D:\data\a\".
  if (!path_.empty() && !isSeparator(path_.back(), kWindowsPaths)) path_.push_back(u'\\');
  return FsError::None;
}

}  // namespace kavrin::win32
