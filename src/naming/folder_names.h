#pragma once
// The entry names of one folder, read once and kept as a set, with whether
// each is a folder (a link to a folder counts as one, as a stat sees it).
// The test pass asks it instead of the file system when it has many names
// to ask about in one folder.
//
// A folder of 100,000 entries makes a table larger than the processor's
// caches, so a look-up costs a trip to memory, not the hashing. The table
// is kept small for that (a slot is 8 bytes: part of the name's hash and
// where the name is), and the names live one after another in one buffer
// (no allocation per entry).

#include <cstdint>
#include <optional>

#include "platform/probe_table.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

// What stands at a name. Entry is anything that is not a folder (a file, a
// link to a file, a dangling link, a device).
enum class Presence : std::uint8_t { Absent, Entry, Folder };

class FolderNames {
 public:
  // Reads the folder's entries ("." and ".." among them), replacing what
  // was held; expectedEntries sizes the table at once (a guess is enough).
  // False when the folder could not be read whole; the set is then empty.
  bool read(const FileSystem& fs, TextView folder, std::size_t expectedEntries = 0);

  Presence find(TextView name) const;
  // Entries besides "." and "..".
  std::size_t entryCount() const;

  // A name that differs from a listed one only in the case of one ASCII
  // letter and is not listed itself, or nothing when no listed name has
  // such a variant. Asking the file system for it tells whether the folder
  // ignores case.
  std::optional<Text> caseVariant() const;

 private:
  // at: where the name's header is in chars_, kFree for a free slot. The
  // header holds the name's length and, in its top bit, whether the entry
  // is a folder; the name follows it.
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t at = kFree;
    bool isFree() const { return at == kFree; }
  };
  static constexpr char16_t kFolderBit = 0x8000;

  void clear(std::size_t expectedEntries);
  void add(TextView name, bool folder);
  TextView nameAt(std::uint32_t at) const {
    return TextView(chars_).substr(at + 1, static_cast<std::size_t>(chars_[at] & ~kFolderBit));
  }
  // The slot holding name, or the free slot where it would go.
  std::size_t slotFor(TextView name, std::uint32_t hash) const;

  Text chars_;
  ProbeTable<Slot> slots_;
};

}  // namespace kavrin
