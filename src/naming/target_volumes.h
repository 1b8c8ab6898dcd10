#pragma once
// The volumes an operation writes into, found once per folder: the naming
// rules of each folder's volume kind and whether the folder ignores case.
// The mount table is read once per volume (folders are told apart by their
// device), the folder itself asked once per folder. A pass, a plan or a
// probe of a record keeps one of these for its own length: the answers are
// taken as standing while it runs.

#include <cstdint>
#include <unordered_map>

#include "naming/volume_rules.h"
#include "platform/file_identity.h"
#include "platform/fs_error.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

struct FolderVolume {
  // None; NotFound when the folder is gone (the rules then do not apply:
  // whatever looks for the folder finds it missing); otherwise why the
  // volume could not be asked.
  FsError error = FsError::None;
  const VolumeRules* rules = nullptr;
  CaseRule caseRule = CaseRule::Exact;

  bool found() const { return error == FsError::None; }
  bool ignoresCase() const { return found() && caseRule == CaseRule::Ignored; }
  // The rules of the folder's volume broken by name; VolumeUnknown when the
  // folder is there but its volume could not be asked.
  NameCheck check(TextView name) const;
  // The same as the reason an operation gives for not acting: None,
  // VolumeUnknown, or NotAllowedHere for a rule the name breaks.
  FsError refusal(TextView name) const;
  // The identity of an entry about to be renamed here, as the record keeps
  // it for the undo: without its status-change time, which the rename
  // itself sets; without its time where a rename changes that too; matched
  // without its numbers where the volume does not keep them.
  void keepForUndo(FileIdentity& identity) const {
    identity.changedNs = kTimeNotKept;
    if (found()) keepOnVolume(*rules, identity);
  }
};

class TargetVolumes {
 public:
  explicit TargetVolumes(const FileSystem& fs) : fs_(fs) {}

  // The volume of folder (with or without its trailing separator).
  // knownName, an entry that should stand in the folder (a row's source),
  // spares the folder a listing when its case rule is asked; it may be
  // empty or gone.
  const FolderVolume& of(TextView folder, TextView knownName = {});

 private:
  FolderVolume find(TextView folder, TextView knownName);

  const FileSystem& fs_;
  std::unordered_map<Text, FolderVolume> folders_;
  std::unordered_map<std::uint64_t, VolumeKind> kinds_;  // by device
  Text lastKey_;
  const FolderVolume* last_ = nullptr;  // consecutive rows mostly share a folder
};

// Whether two names differ only in letter case (the simple lower case of
// every code point), not in spelling alone.
bool sameIgnoringCase(TextView a, TextView b);
// The name in the simple lower case, for keys of names that ignore case.
Text caseKey(TextView name);

}  // namespace kavrin
