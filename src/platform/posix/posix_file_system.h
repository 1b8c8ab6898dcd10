#pragma once
// The file-system services on POSIX calls (Linux).
//
// Notes on this implementation of the FileSystem contract:
// - list(), forEachEntry() and forEachEntryUntil() take an entry's kind from
//   readdir's d_type and stat only links and entries of unknown type, so a
//   large folder costs little more than the readdir loop. They never set
//   kAttrReadOnly: only attributes(path) reports it. forEachEntryUntil()
//   closes the folder at the entry its visitor stops at.
// - rename() uses RENAME_NOREPLACE, with a fallback for file systems that
//   refuse the flag which still never replaces anything (posix_rename.h).
// - copyFile() with failIfExists == false writes a temporary file next to
//   the target and renames it over the target, so a failed copy leaves the
//   old target intact (posix_copy.h).
// - driveRoots() reads the mount table only; no mount is touched.
// - volumeKind() reads the mount table (posix_volume_kind.h); caseRule()
//   asks the folder (posix_case_probe.h), and may make and remove a hidden
//   entry in it.
// - A path holding a NUL fails every call: the system would see only the
//   part before it.
// - The steps of the recorded operations answer errno as an FsError
//   (posix_fs_error.h) and reach base/relative through posix_beneath.h.
//   removeIfSame() compares, moves the entry to a fresh hidden name (no
//   replace), compares what it moved, then unlinks that name. A program
//   that swaps the entry at the name in between gets its own entry back
//   under its name; what remains is a program that finds the fresh name
//   and swaps it within the moment between the last check and the unlink,
//   or edits a file in place, keeping its size and time, within the moment
//   between the first check and the move.
// The older calls do not report errno: every failure is a plain false or
// nothing.

#include "platform/file_system.h"

namespace kavrin {

class PosixFileSystem : public FileSystem {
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
  std::unique_ptr<OpenFolder> openFolder(TextView path) override;
  std::unique_ptr<OpenFolder> openFolderBelow(TextView base, TextView relative) override;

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
