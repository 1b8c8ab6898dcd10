#include "platform/file_system.h"

#include <cstdint>

namespace kavrin {

Text FileSystem::asideNameFor(TextView name) {
  if (!name.starts_with(kOwnHiddenPrefix)) return {};
  // FNV-1a: spreads names well, and stays the same on every platform.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char16_t unit : name) hash = (hash ^ unit) * 0x100000001b3ull;
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  Text digits(16, u'0');
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
  return Text(kAsidePrefix) + digits + Text(kAsideSuffix);
}

bool FileSystem::readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const {
  // forEachEntry visits nothing for a folder it cannot open, which would
  // look like an empty folder: "." tells the two apart.
  bool listedItself = false;
  forEachEntry(folder, [&](const DirEntry& entry) {
    if (entry.name == u".") listedItself = true;
    visit(entry);
  });
  return listedItself;
}

FsError FileSystem::volumeKind(TextView folder, VolumeKind& kind) const {
  kind = VolumeKind::Posix;
  return isFolder(folder) ? FsError::None : FsError::NotFound;
}

FsError FileSystem::caseRule(TextView folder, TextView, CaseRule& rule) const {
  rule = CaseRule::Exact;
  return isFolder(folder) ? FsError::None : FsError::NotFound;
}

}  // namespace kavrin
