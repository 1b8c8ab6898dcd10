/*
 * Finds, for each target folder, its volume kind's naming rules and its case rule, and checks
 * names against them. of() strips trailing separators and answers a repeat of the last folder at
 * once; otherwise it fills the folders_ cache through find(). find() reuses a volume kind already
 * learned for the same device, or asks the file system and records it, then asks the folder's case
 * rule. sameIgnoringCase and caseKey compare and key names by their simple lower case.
 */
#include "naming/target_volumes.h"

#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/unicode_case.h"

namespace kavrin {
namespace {


}  // namespace

NameCheck FolderVolume::check(TextView name) const {
  if (error == FsError::NotFound) return {};
  if (!found()) return NameCheck{NameBreak::VolumeUnknown, 0, {}};
  return checkName(*rules, name);
}

FsError FolderVolume::refusal(TextView name) const {
  switch (check(name).broken) {
    case NameBreak::None: return FsError::None;
    case NameBreak::VolumeUnknown: return FsError::VolumeUnknown;
    default: return FsError::NotAllowedHere;
  }
}

const FolderVolume& TargetVolumes::of(TextView folder, TextView knownName) {
  const TextView key = withoutTrailingSeparators(folder);
  // last_ points into folders_. An unordered_map keeps its elements in place when it grows, so the
  // pointer stays valid across later emplace calls.
  if (last_ != nullptr && key == lastKey_) return *last_;
  auto it = folders_.find(Text(key));
  if (it == folders_.end()) it = folders_.emplace(Text(key), find(key, knownName)).first;
  lastKey_ = key;
  last_ = &it->second;
  return *last_;
}

FolderVolume TargetVolumes::find(TextView folder, TextView knownName) {
  FolderVolume volume;
  const Text path = folder.empty() ? Text(u".") : Text(folder);
  FileIdentity identity;
  // The device is cached only when the path's identity was read and it is a folder; any other path
  // asks for its volume kind every time.
  const bool plainFolder = fs_.identity(path, identity) == FsError::None && identity.kind == EntryKind::Folder;
  VolumeKind kind = VolumeKind::Posix;
  const auto known = plainFolder ? kinds_.find(identity.device) : kinds_.end();
  if (known != kinds_.end()) {
    kind = known->second;
  } else {
    volume.error = fs_.volumeKind(path, kind);
    if (!volume.found()) return volume;
    if (plainFolder) kinds_.emplace(identity.device, kind);
  }
  volume.rules = &volumeRules(kind);
  const FsError asked = fs_.caseRule(path, knownName, volume.caseRule);
  // A plain volume whose folder cannot be asked (searchable but not
  // readable, read-only and empty) is taken to match names exactly, as such
  // volumes do unless a folder was made otherwise.
  if (asked == FsError::None) return volume;
  volume.caseRule = CaseRule::Exact;
  // Any other failure on a plain volume is dropped, so the volume counts as found and is checked
  // by its rules with an exact case rule.
  if (asked == FsError::NotFound || !volume.rules->plain()) volume.error = asked;
  return volume;
}

bool sameIgnoringCase(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size();) {
    std::size_t lengthA = 1;
    std::size_t lengthB = 1;
    const char32_t ca = codePointAt(a, at, lengthA);
    const char32_t cb = codePointAt(b, at, lengthB);
    // Both names are read at one shared position. A code point of a different width in either name
    // means the spellings differ, even though their unit counts matched.
    if (lengthA != lengthB || (ca != cb && lowerCase(ca) != lowerCase(cb))) return false;
    at += lengthA;
  }
  return true;
}

Text caseKey(TextView name) {
  Text key(name);
  lowerCaseInPlace(key);
  return key;
}

}  // namespace kavrin
