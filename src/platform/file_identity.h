#pragma once
// What an entry on the disk is, as far as an undo needs to recognise it
// again: the entry itself (never what a symbolic link points to), its
// device and inode, and for everything but a folder its size and
// modification time. A folder's time moves whenever its contents change, so
// only its device and inode name it.
//
// Size and modification time can both be set back by an edit (a tag editor
// that keeps the file's time); what cannot is the status-change time, which
// every write, every change of the times and every rename sets to the
// present. A copy the program made is therefore recognised by it too, taken
// after the copy got its final name. Volumes of the FAT family keep no such
// time and number their entries afresh at each mount: there a copy carries
// the checksum of its contents instead, taken while its bytes were written,
// and an entry is matched by its name, size and time.

#include <cstdint>

namespace kavrin {

enum class EntryKind : std::uint8_t { None = 0, File = 1, Folder = 2, Link = 3, Other = 4 };

// The modification or status-change time of an identity where it is not
// compared: on a volume whose driver stamps a file with the time of each
// rename (the FUSE FAT driver) the time cannot tell an edited file from a
// renamed one, and the status-change time of an entry the program is about
// to move says nothing once it moved.
inline constexpr std::int64_t kTimeNotKept = INT64_MIN;

struct FileIdentity {
  EntryKind kind = EntryKind::None;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;             // since the epoch
  std::int64_t changedNs = kTimeNotKept;   // the status-change time
  bool hasChecksum = false;
  std::uint32_t checksum = 0;              // CRC-32 of a file's contents
  // False on a volume whose inode and device numbers do not outlast a mount.
  bool stableNumbers = true;

  bool exists() const { return kind != EntryKind::None; }
};

namespace identity_detail {

inline bool sameTime(std::int64_t a, std::int64_t b) { return a == kTimeNotKept || b == kTimeNotKept || a == b; }

// The size and the times both sides keep: what names a file whose numbers
// are not stable.
inline bool sameContentsKept(const FileIdentity& a, const FileIdentity& b) {
  return a.size == b.size && sameTime(a.modifiedNs, b.modifiedNs) &&
         (!a.hasChecksum || !b.hasChecksum || a.checksum == b.checksum);
}

}  // namespace identity_detail

// The same entry (kind, device, inode), whatever happened to its contents.
// Where either side's numbers are not stable, the entry at the name the
// caller looked at is taken as the same when its kind, and for all but a
// folder its size, time and checksum (those both sides keep), agree.
inline bool sameEntry(const FileIdentity& a, const FileIdentity& b) {
  if (a.kind == EntryKind::None || a.kind != b.kind) return false;
  if (a.stableNumbers && b.stableNumbers) return a.device == b.device && a.inode == b.inode;
  return a.kind == EntryKind::Folder || identity_detail::sameContentsKept(a, b);
}

// The same entry, unchanged: for a file, a link or a special entry also the
// same size, modification time, status-change time and checksum, each where
// both sides keep it.
inline bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
  if (!sameEntry(a, b)) return false;
  return a.kind == EntryKind::Folder ||
         (identity_detail::sameContentsKept(a, b) && identity_detail::sameTime(a.changedNs, b.changedNs));
}

}  // namespace kavrin
