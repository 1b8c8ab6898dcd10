/*
 * Reads a folder's listing into a set. read empties the set, calls add for each entry, and empties
 * it again if the listing was partial. add appends a header and the name to one buffer and adds a
 * slot holding the hash and header offset; find probes by hash and compares names. entryCount and
 * caseVariant use find and walk the same slots.
 */
#include "naming/folder_names.h"

#include <algorithm>

#include "platform/file_system.h"

namespace kavrin {
namespace {

bool isDotOrDotDot(TextView name) { return name == u"." || name == u".."; }

// Only ASCII letters flip; every other character comes back unchanged.
char16_t otherCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  return c;
}

}  // namespace

void FolderNames::clear(std::size_t expectedEntries) {
  chars_.clear();
  chars_.reserve(expectedEntries * 16);
  slots_.clear();
  // At least 32 slots, so small folders do not regrow the table on their first few adds.
  slots_.reserve(std::max<std::size_t>(32, expectedEntries));
}

bool FolderNames::read(const FileSystem& fs, TextView folder, std::size_t expectedEntries) {
  clear(expectedEntries);
  const bool whole = fs.readWholeFolder(
      folder, [this](const DirEntry& entry) { add(entry.name, (entry.attributes & kAttrFolder) != 0); });
  // A partial set would turn unlisted names into false misses, so it is emptied.
  if (!whole) clear(0);
  return whole;
}

std::size_t FolderNames::slotFor(TextView name, std::uint32_t hash) const {
  return slots_.find(hash, [&](const Slot& slot) { return nameAt(slot.at) == name; });
}

void FolderNames::add(TextView name, bool folder) {
  // A length reaching the folder bit would corrupt the header, so such names are skipped.
  if (name.empty() || name.size() >= kFolderBit) return;  // no file system has such names
  const std::uint32_t hash = probeHash(name);
  slots_.reserve(slots_.size() + 1);
  const std::size_t slot = slotFor(name, hash);
  if (!slots_[slot].isFree()) return;  // listed twice: the first stands
  slots_.insert(slot, Slot{hash, static_cast<std::uint32_t>(chars_.size())});
  // For a folder "ab", the header is 2 | 0x8000, followed by 'a' and 'b'.
  chars_.push_back(static_cast<char16_t>(name.size() | (folder ? kFolderBit : 0)));
  chars_.append(name);
}

Presence FolderNames::find(TextView name) const {
  if (name.empty() || slots_.empty()) return Presence::Absent;
  const Slot& slot = slots_[slotFor(name, probeHash(name))];
  if (slot.isFree()) return Presence::Absent;
  return (chars_[slot.at] & kFolderBit) != 0 ? Presence::Folder : Presence::Entry;
}

std::size_t FolderNames::entryCount() const {
  std::size_t count = slots_.size();
  for (TextView dots : {TextView(u"."), TextView(u"..")})
    if (find(dots) != Presence::Absent) --count;
  return count;
}

// Flips one ASCII letter at a time and restores it before trying the next. With "Ab" and "ab" both
// listed, flipping A gives "ab", which is listed, so the search goes on; flipping b gives "AB",
// which is returned.
std::optional<Text> FolderNames::caseVariant() const {
  for (const Slot& slot : slots_.everySlot()) {
    if (slot.isFree() || isDotOrDotDot(nameAt(slot.at))) continue;
    Text variant(nameAt(slot.at));
    for (char16_t& c : variant) {
      const char16_t was = c;
      c = otherCase(was);
      if (c != was && find(variant) == Presence::Absent) return variant;
      c = was;
    }
  }
  return std::nullopt;
}

}  // namespace kavrin
