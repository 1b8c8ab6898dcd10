/*
 * Answers what the volume under a folder is: which drive letters are in use, its kind, and whether
 * names match without regard to case. volumeKindOf and caseRuleOf both start with volumeOf, which
 * checks that the folder is a directory and reads its volume root and file system name. Any error
 * volumeOf meets is passed on, and the out-value keeps its preset. The case rule comes from
 * opening one entry under two spellings and comparing the two identities.
 */
#include "platform/win32/win32_volume.h"

#include <windows.h>

#include <array>

#include "platform/path.h"
#include "platform/unicode_case.h"
#include "platform/win32/win32_entry.h"
#include "platform/win32/win32_fs_error.h"
#include "platform/win32/win32_listing.h"
#include "platform/win32/win32_text.h"

namespace kavrin::win32 {
namespace {

struct FileSystemKind {
  const wchar_t* name;
  VolumeKind kind;
};

// These names are matched against the volume's file system name without regard to case. ReFS
// counts as Ntfs, and a name not listed gives WindowsFamily.
constexpr FileSystemKind kKinds[] = {
    {L"NTFS", VolumeKind::Ntfs}, {L"ReFS", VolumeKind::Ntfs},   {L"FAT32", VolumeKind::Vfat},
    {L"FAT", VolumeKind::Vfat},  {L"exFAT", VolumeKind::Exfat}, {L"FAT12", VolumeKind::Vfat},
    {L"FAT16", VolumeKind::Vfat},
};

struct VolumeFacts {
  std::wstring root;
  std::wstring fileSystem;
};

// Errors come back in the order they are met: a path holding a NUL is BadName, an existing entry
// that is not a directory is NotFound, and an unreadable file system name is VolumeUnknown.
FsError volumeOf(TextView folder, VolumeFacts& facts) {
  const auto path = callPath(folder);
  if (!path) return FsError::BadName;
  const DWORD attributes = ::GetFileAttributesW(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastFsError();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FsError::NotFound;
  std::array<wchar_t, MAX_PATH + 1> root{};
  if (!::GetVolumePathNameW(path->c_str(), root.data(), static_cast<DWORD>(root.size()))) return lastFsError();
  std::array<wchar_t, MAX_PATH + 1> name{};
  facts.root = root.data();
  if (!::GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, nullptr, name.data(),
                               static_cast<DWORD>(name.size())))
    return FsError::VolumeUnknown;
  facts.fileSystem = name.data();
  return FsError::None;
}

// The first unit of the name whose case can change, and the name with it
// changed; nothing when no unit has another case.
std::optional<Text> caseVariant(TextView name) {
  Text variant(name);
  // Each unit is tried alone: for "1a" the digit has no other case, so 'a' title-cases to 'A',
  // giving "1A". For "1A" the title case equals the unit, so the lower case gives "1a".
  for (char16_t& c : variant) {
    const char32_t upper = titleCase(c);
    const char32_t other = upper != c ? upper : lowerCase(c);
    if (other != c && other < 0x10000) {
      c = static_cast<char16_t>(other);
      return variant;
    }
  }
  return std::nullopt;
}

// Whether the variant's path opens the entry that name's path opens.
bool sameEntryUnderVariant(TextView folder, TextView name, TextView variant) {
  const auto a = callPath(joinPath(folder, name, kWindowsPaths));
  const auto b = callPath(joinPath(folder, variant, kWindowsPaths));
  if (!a || !b) return false;
  // Both paths must open and report an identity. Any failure, including a name that opens no
  // entry, answers false, which caseRuleOf takes as Exact.
  const Handle first = openEntry(*a, kIdentityAccess, kShareAll);
  const Handle second = openEntry(*b, kIdentityAccess, kShareAll);
  FileIdentity one;
  FileIdentity two;
  return first.valid() && second.valid() && identityOf(first.get(), one) == FsError::None &&
         identityOf(second.get(), two) == FsError::None && sameEntry(one, two);
}

}  // namespace

std::vector<Text> driveLetters() {
  std::vector<Text> roots;
  // Bit 0 is A, so a mask of 0b1100 gives "C:\" and "D:\".
  const DWORD mask = ::GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter)
    if (mask & (1u << letter)) roots.push_back(Text{static_cast<char16_t>(u'A' + letter), u':', u'\\'});
  return roots;
}

FsError volumeKindOf(TextView folder, VolumeKind& kind) {
  // This preset is what an error leaves as the answer.
  kind = VolumeKind::Ntfs;
  VolumeFacts facts;
  if (const FsError error = volumeOf(folder, facts); error != FsError::None) return error;
  // Tested before the file system name, so a network drive is Smb whatever its server reports.
  if (::GetDriveTypeW(facts.root.c_str()) == DRIVE_REMOTE) {
    kind = VolumeKind::Smb;
    return FsError::None;
  }
  kind = VolumeKind::WindowsFamily;
  for (const FileSystemKind& row : kKinds)
    if (_wcsicmp(row.name, facts.fileSystem.c_str()) == 0) kind = row.kind;
  return FsError::None;
}

FsError caseRuleOf(TextView folder, TextView knownName, CaseRule& rule) {
  rule = CaseRule::Ignored;
  VolumeFacts facts;
  if (const FsError error = volumeOf(folder, facts); error != FsError::None) return error;
  Text name(knownName);
  std::optional<Text> variant = caseVariant(name);
  if (!variant) {
    // This runs only when knownName has no unit with another case. The callback answers true to go
    // on, skipping "." and "..". At the first entry with a variant it stops, and that entry's name
    // replaces name, so both spellings start from a listed entry.
    forEachFolderEntryUntil(folder, [&](const DirEntry& entry) {
      if (entry.name == u"." || entry.name == u"..") return true;
      variant = caseVariant(entry.name);
      if (variant) name = entry.name;
      return !variant;
    });
  }
  if (variant) {
    rule = sameEntryUnderVariant(folder, name, *variant) ? CaseRule::Ignored : CaseRule::Exact;
    return FsError::None;
  }
  // Nothing to ask: Windows' own rule. (Volumes flag "case-sensitive
  // search" even where Windows matches names without regard to case, so
  // the flag cannot settle it.)
  return FsError::None;
}

}  // namespace kavrin::win32
