#include "operations/aside_entries.h"

#include <map>
#include <vector>

#include "operations/step_runner.h"
#include "platform/path.h"

namespace kavrin {
namespace {

bool isAsideName(TextView name) {
  return name.size() > FileSystem::kAsidePrefix.size() + FileSystem::kAsideSuffix.size() &&
         name.starts_with(FileSystem::kAsidePrefix) && name.ends_with(FileSystem::kAsideSuffix);
}

bool isRemoval(const Step& step) { return step.kind == StepKind::RemoveFile || step.kind == StepKind::RemoveFolder; }

// The moved entry has a status-change time of the move's own: the expected
// one stands for it.
bool isExpected(FileIdentity found, const FileIdentity& expected) {
  found.changedNs = expected.changedNs;
  return sameIdentity(found, expected);
}

// A copy's temporary that a probe was removing: the hidden name its name
// gives, where nobody else puts anything, tells it (its identity may never
// have been recorded); back under its name, the probe removes it again.
void restoreTemporary(FileSystem& fs, const OperationRecord& record, const Step& step) {
  if (step.kind != StepKind::CopyFile || step.state == StepState::Done || !isTemporaryName(step.temporary)) return;
  const Text temporary = joinPath(record.base, step.temporary);
  FileIdentity there;
  if (fs.identity(temporary, there) != FsError::NotFound) return;
  const Text aside = joinPath(folderView(temporary), FileSystem::asideNameFor(nameView(temporary)));
  if (fs.identity(aside, there) == FsError::None && there.kind == EntryKind::File) fs.moveNoReplace(aside, temporary);
}

}  // namespace

void restoreAsideEntries(FileSystem& fs, OperationRecord& record) {
  // The removals whose entry is gone from its name, by folder.
  std::map<Text, std::vector<Text>> missing;
  std::map<Text, Step*> removalAt;
  for (Step& step : record.steps) {
    restoreTemporary(fs, record, step);
    if (!isRemoval(step) || step.state == StepState::Done) continue;
    Text path = joinPath(record.base, step.to);
    FileIdentity there;
    if (fs.identity(path, there) != FsError::NotFound) continue;
    missing[Text(folderView(path))].push_back(path);
    removalAt.emplace(std::move(path), &step);
  }
  for (auto& [folder, paths] : missing) {
    std::vector<Text> aside;
    fs.forEachEntry(folder, [&](const DirEntry& entry) {
      if (isAsideName(entry.name)) aside.push_back(joinPath(folder, entry.name));
    });
    for (const Text& hidden : aside) {
      FileIdentity found;
      if (fs.identity(hidden, found) != FsError::None) continue;
      for (Text& path : paths) {
        if (path.empty()) continue;
        Step& removal = *removalAt.at(path);
        if (!isExpected(found, removal.expected)) continue;
        if (fs.moveNoReplace(hidden, path) == FsError::None) {
          // The two moves set its status-change time: the probe must know
          // it again as the entry the removal expects.
          FileIdentity back;
          if (removal.expected.changedNs != kTimeNotKept && fs.identity(path, back) == FsError::None &&
              isExpected(back, removal.expected))
            removal.expected.changedNs = back.changedNs;
          path.clear();
        }
        break;
      }
    }
  }
}

}  // namespace kavrin
