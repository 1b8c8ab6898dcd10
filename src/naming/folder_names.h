#pragma once
// The entry names of one folder, read once and kept as a set, with whether
// each is a folder (a link to a folder counts as one, as a stat sees it).
// The test pass asks it instead of the file system when it has many names
// to ask about in one folder. The names live in one buffer and the table
// holds only their places, so a folder of 100,000 entries costs no
// allocation per entry.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace kavrin {

class FileSystem;

// What stands at a name. Entry is anything that is not a folder (a file, a
// link to a file, a dangling link, a device).
enum class Presence : std::uint8_t { Absent, Entry, Folder };

class FolderNames {
 public:
  // Reads the folder's entries ("." and ".." among them), replacing what
  // was held. False when the folder could not be read whole; the set is
  // then empty.
  bool read(const FileSystem& fs, TextView folder);

  Presence find(TextView name) const;
  // Entries besides "." and "..".
  std::size_t entryCount() const;

  // A name that differs from a listed one only in the case of one ASCII
  // letter and is not listed itself, or nothing when no listed name has
  // such a variant. Asking the file system for it tells whether the folder
  // ignores case.
  std::optional<Text> caseVariant() const;

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t offset = 0;  // into chars_
    std::uint32_t length = 0;  // 0: the slot is free (no entry has an empty name)
    bool folder = false;
  };

  void clear();
  void add(TextView name, bool folder);
  TextView nameAt(const Slot& slot) const { return TextView(chars_).substr(slot.offset, slot.length); }
  // The slot holding name, or the free slot where it would go.
  std::size_t slotFor(TextView name, std::uint64_t hash) const;
  void grow();

  Text chars_;
  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t used_ = 0;
};

}  // namespace kavrin
