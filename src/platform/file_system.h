#pragma once
// The file-system services the logic relies on. Implementations hold no state
// between calls; every operation may be called from the window thread or the
// worker thread. Paths are UTF-16 texts (see platform/text.h).

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/file_identity.h"
#include "platform/fs_error.h"
#include "platform/open_folder.h"
#include "platform/text.h"
#include "platform/volume.h"

namespace kavrin {

// Attribute bits as the logic tests them.
enum Attribute : std::uint32_t {
  kAttrReadOnly = 1,   // no owner write permission
  kAttrHidden = 2,     // the name begins with "."
  kAttrSystem = 4,     // neither a regular file nor a folder (device, socket, pipe)
  kAttrFolder = 16,
};
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// attributes describe what a symbolic link points to (a link to a folder
// carries kAttrFolder); isLink tells the link itself apart, so that a walk
// over a tree need not follow it out of the tree or round in a cycle.
struct DirEntry {
  Text name;
  std::uint32_t attributes = 0;
  bool isLink = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when anything (file, folder, link, device) is at the path.
  virtual bool exists(TextView path) const = 0;
  // True only for an existing folder.
  virtual bool isFolder(TextView path) const = 0;
  // The attribute bits, or kInvalidAttributes when they cannot be read.
  virtual std::uint32_t attributes(TextView path) const = 0;
  // Clears read-only (adds owner write; on a folder too, so its contents can
  // be deleted). Hidden and system have nothing to clear here.
  virtual bool setNormal(TextView path) = 0;

  // Every entry of the folder with its attributes, "." and ".." included, in
  // the file system's order; nothing when the folder cannot be read. The
  // visitor form reads the folder once without building a vector. A listing
  // need not set kAttrReadOnly (the POSIX one does not, to spare a stat per
  // entry): attributes(path) is the one to ask for it.
  virtual std::vector<DirEntry> list(TextView folder) const = 0;
  virtual void forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const = 0;
  // The same listing for a caller that looks for one entry: no entry is
  // visited after visit answers false. This default still reads the folder
  // to its end; an implementation that can stop reading overrides it, so a
  // probe of a large folder costs only the entries up to the one it wanted.
  virtual void forEachEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit) const {
    bool going = true;
    forEachEntry(folder, [&](const DirEntry& entry) {
      if (going) going = visit(entry);
    });
  }

  // The listing of a caller that then asks about many names of the folder
  // and must tell "not in the folder" from "the folder could not be read":
  // answers true only when every entry was visited. On false the caller
  // forgets what it was shown and asks per name. The default trusts a
  // listing only when it holds the folder's own ".", which every folder
  // that opens lists; an implementation that sees the read's own errors
  // overrides it.
  virtual bool readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const;

  // Renames; never replaces an existing entry: fails and changes nothing
  // when anything answers to the new name.
  virtual bool rename(TextView from, TextView to) = 0;
  // Copies a regular file with its mode and modification time. With
  // failIfExists the target is created exclusively; a failed copy leaves no
  // partial target behind.
  virtual bool copyFile(TextView from, TextView to, bool failIfExists) = 0;
  virtual bool deleteFile(TextView path) = 0;
  virtual bool createFolder(TextView path) = 0;
  virtual bool removeEmptyFolder(TextView path) = 0;

  // ---- Steps of the recorded operations ----
  // Each answers why it did not happen (FsError::None when it did). Paths
  // named "base" are the folder an operation writes into, taken as the user
  // chose it; "relative" is a path below it ("/" between components) in
  // which no component is ever followed when it is a symbolic link, so that
  // nothing is written or removed outside base.

  // The entry at the path itself (a link is not followed). NotFound when
  // nothing is there; out then has kind None.
  virtual FsError identity(TextView path, FileIdentity& out) const = 0;
  // rename() with the reason when it fails.
  virtual FsError moveNoReplace(TextView from, TextView to) = 0;
  // Copies the regular file at from (a link to a file is copied as the file)
  // to a new entry at base/relative, created exclusively, with the source's
  // mode and modification time, and answers the new entry's identity. A
  // failed copy leaves nothing at base/relative. The data is not synced.
  // With withChecksum the identity also carries the CRC-32 of the bytes
  // written, taken as they were copied.
  virtual FsError copyToNew(TextView from, TextView base, TextView relative, FileIdentity& made,
                            bool withChecksum) = 0;
  // Creates the folder base/relative (fails when anything is there) and
  // answers its identity.
  virtual FsError makeFolder(TextView base, TextView relative, FileIdentity& made) = 0;
  // Renames base/fromRelative to base/toRelative, both in one folder, never
  // replacing anything.
  virtual FsError moveInFolder(TextView base, TextView fromRelative, TextView toRelative) = 0;
  // Removes base/relative only when what stands there has the expected
  // identity (sameIdentity; the checksum of the contents too where expected
  // has one): a file or link is unlinked, a folder removed only when empty
  // (NotEmpty otherwise). Changed when something else stands there,
  // NotFound when nothing does. The entry is first moved to a fresh hidden
  // name in its folder and checked there, so that what is removed is what
  // was checked; one that is not goes back to its name.
  virtual FsError removeIfSame(TextView base, TextView relative, const FileIdentity& expected) = 0;
  // removeIfSame first moves the entry to a hidden name of this form in the
  // same folder, checks it there, then deletes it: a crash in between leaves
  // it under that name, where a recovery looks for it.
  static constexpr TextView kOwnHiddenPrefix = u".kavrin-";
  static constexpr TextView kAsidePrefix = u".kavrin-aside-";
  static constexpr TextView kAsideSuffix = u".part";
  // The hidden name of that form removeIfSame tries first for an entry of
  // this name. For one of the program's own hidden names (".kavrin-…", a
  // copy's temporary) it is given by the name, so that a recovery finds the
  // entry a crash left aside even where nothing recorded what it was. For
  // any other name it is empty: the entry goes to a fresh random name, which
  // no other program can know in advance.
  static Text asideNameFor(TextView name);
  // Writes what is waiting in memory for the volume of folder to its disk.
  virtual FsError syncVolume(TextView folder) = 0;

  // The folder at path (its links followed, as identity's folders are), or
  // base/relative with no component of relative followed when it is a link,
  // opened for steps on the entries in it (see OpenFolder). These defaults
  // act path by path; an implementation that can hold a folder open does so.
  virtual std::unique_ptr<OpenFolder> openFolder(TextView path) { return openFolderByPath(*this, path, {}); }
  virtual std::unique_ptr<OpenFolder> openFolderBelow(TextView base, TextView relative) {
    return openFolderByPath(*this, base, relative);
  }

  // The roots the folder tree starts from: "/" first, then mount points of
  // user media (below /media, /run/media, /mnt), read from the mount table
  // without touching the mounts themselves.
  virtual std::vector<Text> driveRoots() const = 0;
  // Whether the root is still among driveRoots() (read afresh).
  virtual bool driveExists(TextView root) const = 0;

  // Whether the file system can hold an entry of this name (its length
  // limit). The name is one path component.
  virtual bool nameFits(TextView name) const = 0;
  // Whether the system takes a path this long at all: beyond its limit
  // every call fails, and an entry there is not "gone" but out of reach.
  virtual bool pathFits(TextView path) const = 0;

  // The kind of volume the folder is on, read from the mount table (the
  // folder itself is only looked up). NotFound when the folder is gone.
  // This default knows no mount table: every folder is Posix.
  virtual FsError volumeKind(TextView folder, VolumeKind& kind) const;
  // Whether the folder matches names without regard to case, found by
  // asking the folder itself: for a case variant of knownName (an entry known
  // to stand in the folder; may be empty), else of an entry the folder
  // lists, else of a hidden entry made for the purpose and removed at once.
  // An error when the folder could not be asked (gone, no permission, a
  // read-only volume with nothing in it). This default answers Exact.
  virtual FsError caseRule(TextView folder, TextView knownName, CaseRule& rule) const;

  // Full path of the running program.
  virtual Text programFile() const = 0;
  // Every %NAME% replaced by the environment's value; unknown names are left
  // as they stand.
  virtual Text expand(TextView text) const = 0;
};

}  // namespace kavrin
