#pragma once
// Entries opened as themselves: a symbolic link or a junction is opened,
// never what it points to (FILE_FLAG_OPEN_REPARSE_POINT), and folders open
// like files (FILE_FLAG_BACKUP_SEMANTICS). The identity of an entry is read
// through such a handle, so it names what stands at the path itself.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/fs_error.h"
#include "platform/text.h"
#include "platform/win32/win32_handle.h"

namespace kavrin::win32 {

// Access that reads the identity and nothing else.
inline constexpr unsigned long kIdentityAccess = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
inline constexpr unsigned long kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Handle openEntry(const std::wstring& path, unsigned long access, unsigned long share);

// Kind, volume serial number and file index, size, last write and change
// times of the open entry. A reparse point that links (symbolic link,
// junction) is a Link.
FsError identityOf(HANDLE entry, FileIdentity& out);

// The Windows time (100 ns since 1601) as nanoseconds since 1970.
std::int64_t unixNanoseconds(std::int64_t windowsTime);

// The CRC-32 of the open file's bytes, read from its start.
bool checksumOf(HANDLE file, std::uint32_t& checksum);

// base and the folders of a relative path below it, each opened and held
// while the step runs: none of them is a reparse point (IsLink otherwise),
// and none can be renamed, moved or removed until the hold ends, since
// each is held without delete sharing. So the path of the last folder
// names the folder that was checked, however long the step takes.
class HeldFolders {
 public:
  // folders: the components below base, the last one's name excluded.
  FsError open(TextView base, const std::vector<Text>& folders);
  // The held folder's path, with a separator at its end.
  const Text& path() const { return path_; }

 private:
  std::vector<Handle> handles_;
  Text path_;
};

}  // namespace kavrin::win32
