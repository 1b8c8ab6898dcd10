#include "naming/folder_names.h"

#include <functional>

#include "platform/file_system.h"

namespace kavrin {
namespace {

std::uint64_t hashOf(TextView name) { return std::hash<TextView>{}(name); }

bool isDotOrDotDot(TextView name) { return name == u"." || name == u".."; }

char16_t otherCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  return c;
}

}  // namespace

void FolderNames::clear() {
  chars_.clear();
  slots_.assign(64, Slot());
  used_ = 0;
}

bool FolderNames::read(const FileSystem& fs, TextView folder) {
  clear();
  const bool whole = fs.readWholeFolder(
      folder, [this](const DirEntry& entry) { add(entry.name, (entry.attributes & kAttrFolder) != 0); });
  if (!whole) clear();
  return whole;
}

std::size_t FolderNames::slotFor(TextView name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].length != 0 && !(slots_[at].hash == hash && nameAt(slots_[at]) == name)) at = (at + 1) & mask;
  return at;
}

void FolderNames::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.length == 0) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].length != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void FolderNames::add(TextView name, bool folder) {
  if (name.empty()) return;
  if (2 * (used_ + 1) > slots_.size()) grow();
  const std::uint64_t hash = hashOf(name);
  Slot& slot = slots_[slotFor(name, hash)];
  if (slot.length != 0) return;  // listed twice: the first stands
  slot = Slot{hash, static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(name.size()), folder};
  chars_.append(name);
  ++used_;
}

Presence FolderNames::find(TextView name) const {
  if (name.empty() || slots_.empty()) return Presence::Absent;
  const Slot& slot = slots_[slotFor(name, hashOf(name))];
  if (slot.length == 0) return Presence::Absent;
  return slot.folder ? Presence::Folder : Presence::Entry;
}

std::size_t FolderNames::entryCount() const {
  std::size_t count = used_;
  for (TextView dots : {TextView(u"."), TextView(u"..")})
    if (find(dots) != Presence::Absent) --count;
  return count;
}

std::optional<Text> FolderNames::caseVariant() const {
  for (const Slot& slot : slots_) {
    if (slot.length == 0 || isDotOrDotDot(nameAt(slot))) continue;
    Text variant(nameAt(slot));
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
