#pragma once
// What an entry on the disk is, as far as an undo needs to recognise it
// again: the entry itself (never what a symbolic link points to), its
// device and inode, and for everything but a folder its size and
// modification time. A folder's time moves whenever its contents change, so
// only its device and inode name it.

#include <cstdint>

namespace kavrin {

enum class EntryKind : std::uint8_t { None = 0, File = 1, Folder = 2, Link = 3, Other = 4 };

struct FileIdentity {
  EntryKind kind = EntryKind::None;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // since the epoch

  bool exists() const { return kind != EntryKind::None; }
};

// The same entry (kind, device, inode), whatever happened to its contents.
inline bool sameEntry(const FileIdentity& a, const FileIdentity& b) {
  return a.kind != EntryKind::None && a.kind == b.kind && a.device == b.device && a.inode == b.inode;
}

// The modification time of an identity taken on a volume whose driver
// stamps a file with the time of each rename (the FUSE FAT driver): there
// the time cannot tell an edited file from a renamed one, and the size
// alone is compared.
inline constexpr std::int64_t kTimeNotKept = INT64_MIN;

// The same entry, unchanged: for a file, a link or a special entry also the
// same size and modification time.
inline bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
  if (!sameEntry(a, b)) return false;
  const bool timeKept = a.modifiedNs != kTimeNotKept && b.modifiedNs != kTimeNotKept;
  return a.kind == EntryKind::Folder || (a.size == b.size && (!timeKept || a.modifiedNs == b.modifiedNs));
}

}  // namespace kavrin
