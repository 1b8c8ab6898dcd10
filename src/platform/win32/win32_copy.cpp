/*
 * Copies one file into a new entry in a folder without ever replacing an existing one. copyToNewIn
 * reads the source into a freshly created hidden file, renames that file through its handle to the
 * asked name, then sets its last write time and read-only bit and reads its identity into made.
 * All steps go through that one handle, so the name appears only after every byte is in. On any
 * failure the file is marked for deletion through the handle and made is left empty. When checksum
 * is given it receives the CRC-32 of the bytes copied.
 */
#include "platform/win32/win32_copy.h"

#include <windows.h>

#include <random>
#include <vector>

#include "platform/crc32.h"
#include "platform/win32/win32_entry.h"
#include "platform/win32/win32_fs_error.h"
#include "platform/win32/win32_handle.h"

namespace kavrin::win32 {
namespace {

std::wstring randomSuffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring out(12, L'0');
  std::uint64_t bits = random();
  // The shift comes before each use, so the digits come from bits 4 to 51 of the draw.
  for (wchar_t& c : out) c = kDigits[(bits >>= 4) & 0xF];
  return out;
}

// Creates a fresh hidden file in folder, exclusively.
Handle createHidden(const std::wstring& folder) {
  // DELETE allows the rename and the delete disposition through this handle, FILE_WRITE_ATTRIBUTES
  // allows the times and the read-only bit; no sharing keeps others out until it closes.
  constexpr DWORD kAccess = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring path = folder + L".kavrin-copy-" + randomSuffix();
    Handle file(::CreateFileW(path.c_str(), kAccess, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Any error other than a taken name returns the invalid handle at once, so the caller's
    // lastFsError reads that error.
    if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return Handle();
}

FsError copyBytes(HANDLE from, HANDLE to, std::uint32_t* checksum) {
  // One 1 MiB buffer per thread, reused by every copy on that thread.
  static thread_local std::vector<char> buffer(1 << 20);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return lastFsError();
    if (got == 0) return FsError::None;
    // Each chunk continues the CRC from the value before it, which copyToNewIn set to 0.
    if (checksum != nullptr) *checksum = crc32(std::string_view(buffer.data(), got), *checksum);
    DWORD put = 0;
    if (!::WriteFile(to, buffer.data(), got, &put, nullptr)) return lastFsError();
    // A write that takes fewer bytes than asked is reported as NoSpace.
    if (put != got) return FsError::NoSpace;
  }
}

// The name given through the handle, never replacing an entry there.
FsError renameHandle(HANDLE file, const std::wstring& path) {
  // FILE_RENAME_INFO already holds one wide character of FileName, so the zeroed buffer is one
  // character longer than the name and the name ends with a zero; FileNameLength itself counts
  // only the name's bytes.
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t);
  std::vector<unsigned char> storage(bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  // With ReplaceIfExists false the rename fails when an entry of that name exists, so nothing is
  // overwritten.
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  path.copy(info->FileName, path.size());
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) ? FsError::None
                                                                                             : lastFsError();
}

FsError takeSourceTimesAndMode(HANDLE to, const BY_HANDLE_FILE_INFORMATION& source) {
  // Times left at zero are not changed by the call, so only the last write time is set.
  FILE_BASIC_INFO basic{};
  basic.LastWriteTime.LowPart = source.ftLastWriteTime.dwLowDateTime;
  basic.LastWriteTime.HighPart = static_cast<LONG>(source.ftLastWriteTime.dwHighDateTime);
  // Of the source's attributes only read-only is carried over; hidden, system and the others are
  // not.
  basic.FileAttributes = (source.dwFileAttributes & FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic) ? FsError::None : lastFsError();
}

void deleteThrough(HANDLE file) {
  // The file is deleted when its last handle closes, which here is when target goes out of scope
  // in copyToNewIn.
  FILE_DISPOSITION_INFO dispose{TRUE};
  ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
}

}  // namespace

FsError copyToNewIn(const std::wstring& from, const std::wstring& folder, const std::wstring& name,
                    FileIdentity& made, std::uint32_t* checksum) {
  // made is emptied first so every early return leaves it empty.
  made = FileIdentity();
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, so it can be refused below with
  // NotSupported instead of failing to open.
  const Handle source(::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!source.valid()) return lastFsError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(source.get(), &info)) return lastFsError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FsError::NotSupported;
  Handle target = createHidden(folder);
  if (!target.valid()) return lastFsError();
  if (checksum != nullptr) *checksum = 0;
  FsError error = copyBytes(source.get(), target.get(), checksum);
  // The hidden file was made as folder + name, so folder must end with its separator for folder +
  // name to be the path meant.
  if (error == FsError::None) error = renameHandle(target.get(), folder + name);
  // The time after the last write, the read-only bit after the rename,
  // which a read-only file would refuse otherwise.
  if (error == FsError::None) error = takeSourceTimesAndMode(target.get(), info);
  // The identity is read from the new file's own handle, so it is that of the entry just named.
  if (error == FsError::None) error = identityOf(target.get(), made);
  if (error != FsError::None) {
    made = FileIdentity();
    deleteThrough(target.get());
  }
  return error;
}

}  // namespace kavrin::win32
