#pragma once
// The file-system services on Win32 calls (wide calls only).
//
// Notes on this implementation of the FileSystem contract:
// - Every path reaches a call through fileOperationPath: the long form
//   ("\\?\") beyond the plain limit, so no path is cut short. A path that
//   holds a NUL fails every call.
// - A name that Windows would read as something else (a stream's ":", a
//   trailing dot or space, a device name, a pattern character) is never
//   made: the call fails with BadName before anything is asked of the
//   system (win32_names.h).
// - Listings use FindFirstFileExW with the large fetch; attributes are
//   Windows' own bits (read-only 1, hidden 2, system 4, folder 16).
// - Identities (volume serial, file index, size, last write and change
//   times) are read through a handle opened on the entry itself
//   (FILE_FLAG_OPEN_REPARSE_POINT): a link is never followed.
// - Renames and moves never replace: MoveFileExW without the replace flag.
// - Steps below a base hold every folder on the way open without delete
//   sharing and refuse a reparse point among them (IsLink): nothing below a
//   base is followed, and no folder on the way can be swapped meanwhile.
// - removeIfSame() opens the entry itself without write or delete sharing,
//   checks its identity (and checksum) on that handle, and deletes through
//   the same handle: what is deleted is what was checked, and nothing else
//   can change it in between. A read-only file loses that bit first.
// - syncVolume() flushes the volume where the user may (an administrator);
//   elsewhere it answers Denied and the copies' data is as durable as the
//   system's lazy writer makes it.

#include "platform/file_system.h"

namespace kavrin {

class Win32FileSystem : public FileSystem {
 public:
  bool exists(TextView path) const override;
  bool isFolder(TextView path) const override;
  std::uint32_t attributes(TextView path) const override;
  bool setNormal(TextView path) override;

  std::vector<DirEntry> list(TextView folder) const override;
  void forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const override;
  void forEachEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit) const override;
  bool readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const override;

  bool rename(TextView from, TextView to) override;
  bool copyFile(TextView from, TextView to, bool failIfExists) override;
  bool deleteFile(TextView path) override;
  bool createFolder(TextView path) override;
  bool removeEmptyFolder(TextView path) override;

  FsError identity(TextView path, FileIdentity& out) const override;
  FsError moveNoReplace(TextView from, TextView to) override;
  FsError copyToNew(TextView from, TextView base, TextView relative, FileIdentity& made,
                    bool withChecksum) override;
  FsError makeFolder(TextView base, TextView relative, FileIdentity& made) override;
  FsError moveInFolder(TextView base, TextView fromRelative, TextView toRelative) override;
  FsError removeIfSame(TextView base, TextView relative, const FileIdentity& expected) override;
  FsError syncVolume(TextView folder) override;

  std::vector<Text> driveRoots() const override;
  bool driveExists(TextView root) const override;

  bool nameFits(TextView name) const override;
  bool pathFits(TextView path) const override;
  FsError volumeKind(TextView folder, VolumeKind& kind) const override;
  FsError caseRule(TextView folder, TextView knownName, CaseRule& rule) const override;
  Text programFile() const override;
  Text expand(TextView text) const override;
};

}  // namespace kavrin
