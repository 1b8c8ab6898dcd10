#include "naming/folder_names.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "platform/file_system.h"

namespace kavrin {
namespace {

std::uint64_t hashOf(TextView name) { return std::hash<TextView>{}(name); }
std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

bool isDotOrDotDot(TextView name) { return name == u"." || name == u".."; }

char16_t otherCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  return c;
}

template <class T>
void prefetchFor(const T* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace

void FolderNames::clear(std::size_t expectedEntries) {
  chars_.clear();
  chars_.reserve(expectedEntries * 16);
  slots_.assign(std::bit_ceil(std::max<std::size_t>(64, 2 * expectedEntries)), Slot());
  used_ = 0;
  waitingCount_ = 0;
}

bool FolderNames::read(const FileSystem& fs, TextView folder, std::size_t expectedEntries) {
  clear(expectedEntries);
  const bool whole = fs.readWholeFolder(
      folder, [this](const DirEntry& entry) { add(entry.name, (entry.attributes & kAttrFolder) != 0); });
  placeWaiting();
  if (!whole) clear(0);
  return whole;
}

std::size_t FolderNames::slotFor(TextView name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = tagOf(hash);
  std::size_t at = hash & mask;
  while (slots_[at].at != kFree && !(slots_[at].tag == tag && nameAt(slots_[at].at) == name)) at = (at + 1) & mask;
  return at;
}

void FolderNames::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.at == kFree) continue;
    std::size_t at = hashOf(nameAt(slot.at)) & mask;
    while (slots_[at].at != kFree) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

// The name goes into chars_ now and into the table when a few more names
// have been read: by then its slot has come in from memory.
void FolderNames::add(TextView name, bool folder) {
  if (name.empty() || name.size() >= kFolderBit) return;  // no file system has such names
  Waiting waiting{hashOf(name), static_cast<std::uint32_t>(chars_.size())};
  chars_.push_back(static_cast<char16_t>(name.size() | (folder ? kFolderBit : 0)));
  chars_.append(name);
  if (waitingCount_ == waiting_.size()) placeWaiting();
  prefetchFor(&slots_[waiting.hash & (slots_.size() - 1)]);
  waiting_[waitingCount_++] = waiting;
}

void FolderNames::placeWaiting() {
  for (std::size_t i = 0; i < waitingCount_; ++i) place(waiting_[i]);
  waitingCount_ = 0;
}

void FolderNames::place(const Waiting& waiting) {
  if (2 * (used_ + 1) > slots_.size()) grow();
  Slot& slot = slots_[slotFor(nameAt(waiting.at), waiting.hash)];
  if (slot.at != kFree) return;  // listed twice: the first stands
  slot = Slot{tagOf(waiting.hash), waiting.at};
  ++used_;
}

void FolderNames::prefetch(TextView name) const {
  if (!slots_.empty()) prefetchFor(&slots_[hashOf(name) & (slots_.size() - 1)]);
}

Presence FolderNames::find(TextView name) const {
  if (name.empty() || slots_.empty()) return Presence::Absent;
  const Slot& slot = slots_[slotFor(name, hashOf(name))];
  if (slot.at == kFree) return Presence::Absent;
  return (chars_[slot.at] & kFolderBit) != 0 ? Presence::Folder : Presence::Entry;
}

std::size_t FolderNames::entryCount() const {
  std::size_t count = used_;
  for (TextView dots : {TextView(u"."), TextView(u"..")})
    if (find(dots) != Presence::Absent) --count;
  return count;
}

std::optional<Text> FolderNames::caseVariant() const {
  for (const Slot& slot : slots_) {
    if (slot.at == kFree || isDotOrDotDot(nameAt(slot.at))) continue;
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
