#include "operations/operation_plans.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "naming/name_questions.h"
#include "naming/target_volumes.h"
#include "operations/folder_cursor.h"
#include "operations/spelling_check.h"
#include "operations/step_runner.h"
#include "operations/record_writer.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

bool isAbsolute(TextView path) { return !pathRoot(path).empty(); }

Step failedStep(StepKind kind, std::uint32_t row, Text from, Text to, FsError error) {
  Step step;
  step.kind = kind;
  step.row = row;
  step.from = std::move(from);
  step.to = std::move(to);
  step.state = StepState::Failed;
  step.error = error;
  return step;
}

class CopyPlanner {
 public:
  CopyPlanner(FileSystem& fs, OperationRecord& record, const std::atomic<bool>& cancel)
      : fs_(fs), record_(record), cancel_(cancel), targets_(fs), destination_(fs, DiskReads::Cheapest), volumes_(fs) {}

  // Announces how many rows will be planned, so that the destination is
  // listed once when that costs less than a look-up per row.
  void expect(std::size_t rows) { destination_.expect(destination_.folder(record_.base), rows); }

  // False when cancelled.
  bool row(std::uint32_t r, const RowPaths& paths, bool folders) {
    const StepKind kind = folders ? StepKind::MakeFolder : StepKind::CopyFile;
    if (pathRoot(paths.SourcePath).empty())
      return add(failedStep(kind, r, paths.SourcePath, paths.Preview, FsError::NotAbsolute)), true;
    if (!isSingleComponent(paths.Preview))
      return add(failedStep(kind, r, paths.SourcePath, paths.Preview, FsError::BadName)), true;
    if (const FsError refused = refusal(paths.Preview); refused != FsError::None)
      return add(failedStep(kind, r, paths.SourcePath, paths.Preview, refused)), true;
    if (!folders) return copyFile(r, paths.SourcePath, paths.Preview), true;
    FileIdentity source;
    if (fs_.identity(paths.SourcePath, source) != FsError::None || source.kind != EntryKind::Folder) {
      add(failedStep(StepKind::MakeFolder, r, paths.SourcePath, paths.Preview, FsError::NotFound));
      return true;
    }
    return folder(r, paths.SourcePath, paths.Preview, true);
  }

 private:
  void add(Step step) { record_.steps.push_back(std::move(step)); }

  // Why the destination's volume refuses an entry of this name, or None.
  FsError refusal(TextView name) { return volumes_.of(record_.base).refusal(name); }

  // What stands at base/relative now. A row's own target, straight in the
  // destination, is looked for in the destination's listing first: mostly
  // nothing stands there, and what does is then asked about by name. What
  // appears after the listing makes the copy's no-replace step fail, so
  // nothing is replaced either way.
  FileIdentity there(TextView relative) {
    FileIdentity id;
    if (isSingleComponent(relative) &&
        destination_.ask(destination_.folder(record_.base), relative, Question::Exists) == Presence::Absent)
      return id;
    targets_.below(record_.base, relative).identity(nameView(relative), id);
    return id;
  }

  void copyFile(std::uint32_t r, TextView from, TextView to, bool targetMayExist = true) {
    Step step;
    step.kind = StepKind::CopyFile;
    step.row = r;
    step.from = Text(from);
    step.to = Text(to);
    step.temporary = temporaryFor(to, temporaryTag(record_), record_.steps.size());
    if (targetMayExist) {
      const FileIdentity target = there(to);
      if (target.exists()) {
        step.state = StepState::Failed;
        step.error = target.kind == EntryKind::Link ? FsError::IsLink : FsError::Exists;
      }
    }
    add(std::move(step));
  }

  // The folder step, then its entries; targetMayExist is false inside a
  // folder this copy makes (nothing can stand there yet).
  bool folder(std::uint32_t r, TextView from, TextView to, bool targetMayExist) {
    Step make;
    make.kind = StepKind::MakeFolder;
    make.row = r;
    make.from = Text(from);
    make.to = Text(to);
    bool merging = false;
    if (targetMayExist) {
      const FileIdentity target = there(to);
      if (target.kind == EntryKind::Folder) {
        make.state = StepState::Skipped;
        merging = true;
      } else if (target.exists()) {
        make.state = StepState::Failed;
        make.error = target.kind == EntryKind::Link ? FsError::IsLink : FsError::Exists;
        add(std::move(make));
        return true;
      }
    }
    add(std::move(make));

    std::vector<DirEntry> entries = fs_.list(from);
    // The same order on every run, so a plan can be compared and repeated.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    for (const DirEntry& entry : entries) {
      if (entry.name == u"." || entry.name == u"..") continue;
      if (cancel_.load(std::memory_order_relaxed)) return false;
      const Text childFrom = joinPath(from, entry.name);
      const Text childTo = joinPath(to, entry.name);
      const bool isFolder = (entry.attributes & kAttrFolder) != 0;
      if (const FsError refused = refusal(entry.name); refused != FsError::None) {
        // A name of the tree that the destination's volume does not take.
        add(failedStep(isFolder ? StepKind::MakeFolder : StepKind::CopyFile, r, childFrom, childTo, refused));
      } else if (isFolder && entry.isLink) {
        // A link to a folder could lead anywhere: it is not copied.
        add(failedStep(StepKind::CopyFile, r, childFrom, childTo, FsError::FolderLink));
      } else if (isFolder) {
        if (!folder(r, childFrom, childTo, merging)) return false;
      } else {
        copyFile(r, childFrom, childTo, merging);
      }
    }
    return true;
  }

  FileSystem& fs_;
  OperationRecord& record_;
  const std::atomic<bool>& cancel_;
  FolderCursor targets_;
  NameQuestions destination_;
  TargetVolumes volumes_;
};

Step reverseOf(const Step& done) {
  Step back;
  back.row = done.row;
  back.from = done.from;
  back.to = done.to;
  switch (done.kind) {
    case StepKind::Move:
      back.kind = StepKind::Move;
      std::swap(back.from, back.to);
      back.expected = done.expected;
      break;
    case StepKind::CopyFile:
      back.kind = StepKind::RemoveFile;
      back.expected = done.made;
      break;
    case StepKind::MakeFolder:
      back.kind = StepKind::RemoveFolder;
      back.expected = done.made;
      break;
    case StepKind::RemoveFile: back.kind = StepKind::CopyFile; break;
    case StepKind::RemoveFolder: back.kind = StepKind::MakeFolder; break;
  }
  return back;
}

// ---- probing an interrupted record ----

FileIdentity identityOf(FileSystem& fs, TextView path) {
  FileIdentity id;
  fs.identity(path, id);
  return id;
}

void resolve(Step& step, StepState state, FsError error = FsError::None) {
  step.state = state;
  step.error = error;
}

FileIdentity identityIn(OpenFolder& folder, TextView path) {
  FileIdentity id;
  folder.identity(nameView(path), id);
  return id;
}

// Answers false when the disk cannot tell. A move is looked for under its
// old name first: still there, it was not done, whatever else stands under
// the new name (a hard link to the same file, say). On a folder that ignores
// case the entry counts as found under a name only when it is spelled so.
bool probeStep(FileSystem& fs, FolderCursor& folders, SpellingCheck& spellings, const OperationRecord& record,
               Step& step) {
  const auto below = [&](TextView relative) { return joinPath(record.base, relative); };
  switch (step.kind) {
    case StepKind::Move: {
      OpenFolder& folder = folders.holding(step.from);
      if (sameEntry(identityIn(folder, step.from), step.expected) && spellings.spelledSo(step.from)) return true;
      const bool oneFolder = folderView(step.from) == folderView(step.to);
      if (sameEntry(oneFolder ? identityIn(folder, step.to) : identityOf(fs, step.to), step.expected) &&
          spellings.spelledSo(step.to))
        return resolve(step, StepState::Done), true;
      // Where the volume numbered its entries afresh, an entry of ours at
      // one of our temporary names is told by that name.
      if (parkedAt(step.from, identityIn(folder, step.from), step.expected)) return true;
      if (oneFolder && parkedAt(step.to, identityIn(folder, step.to), step.expected))
        return resolve(step, StepState::Done), true;
      return resolve(step, StepState::Failed, FsError::Changed), false;
    }
    case StepKind::CopyFile: {
      // A temporary is removed: a finish copies again, a reverse needs none.
      const FileIdentity temporary = identityOf(fs, below(step.temporary));
      if (temporary.kind == EntryKind::File && isTemporaryName(step.temporary))
        fs.removeIfSame(record.base, step.temporary, temporary);
      // A pending copy's recorded identity was taken before its move to the
      // final name, which set the status-change time anew (the identity
      // taken after the move is written with the step's outcome): that
      // time is taken from the disk.
      FileIdentity now = identityOf(fs, below(step.to));
      FileIdentity recorded = step.made;
      recorded.changedNs = kTimeNotKept;
      if (step.made.exists() && sameIdentity(now, recorded)) {
        if (step.made.changedNs != kTimeNotKept) step.made.changedNs = now.changedNs;
        return resolve(step, StepState::Done), true;
      }
      step.made = {};
      return true;
    }
    case StepKind::MakeFolder: {
      const FileIdentity now = identityOf(fs, below(step.to));
      if (step.made.exists() && sameEntry(now, step.made)) return resolve(step, StepState::Done), true;
      // A folder stands where the plan saw none (a pending step means nothing
      // stood there, or it lies inside a folder this copy makes): the copy
      // made it and was stopped before its record said so, since a folder is
      // made before it can be recorded. It is taken as the copy's, so that a
      // reverse takes it away; a folder is removed only when empty, so
      // whatever another program may have put in it stays.
      if (!step.made.exists() && now.kind == EntryKind::Folder) {
        step.made = now;
        return resolve(step, StepState::Done), true;
      }
      step.made = {};
      return true;
    }
    case StepKind::RemoveFile:
    case StepKind::RemoveFolder: {
      const FileIdentity now = identityOf(fs, below(step.to));
      if (!now.exists()) return resolve(step, StepState::Done), true;
      if (sameIdentity(now, step.expected)) return true;
      return resolve(step, StepState::Failed, FsError::Changed), false;
    }
  }
  return false;
}

// An entry renamed more than once by one record (through a temporary name,
// to break a cycle): when it stands at neither end of one hop, the disk may
// show it further on, at the end of a later hop that starts where this one
// ends (this hop was done), or still further back, at the start of an
// earlier hop that ends where this one starts (this hop is still to come).
class MoveHops {
 public:
  explicit MoveHops(const OperationRecord& record) : record_(record) {}

  bool notYet(FileSystem& fs, SpellingCheck& spellings, std::size_t i) {
    if (!indexed_) index();
    const Step& hop = record_.steps[i];
    for (std::size_t guard = 0; guard < record_.steps.size(); ++guard) {
      const std::size_t before = previousHop(i);
      if (before == kNoHop) return false;
      const Step& back = record_.steps[before];
      if (!sameEntry(back.expected, hop.expected)) return false;
      if (sameEntry(identityOf(fs, back.from), hop.expected) && spellings.spelledSo(back.from)) return true;
      i = before;
    }
    return false;
  }

  bool wentOn(FileSystem& fs, SpellingCheck& spellings, std::size_t i) {
    if (!indexed_) index();
    const Step& hop = record_.steps[i];
    for (std::size_t guard = 0; guard < record_.steps.size(); ++guard) {
      const std::size_t next = nextHop(i);
      if (next == kNoHop) return false;
      const Step& on = record_.steps[next];
      if (!sameEntry(on.expected, hop.expected)) return false;
      if (on.state == StepState::Done ||
          (sameEntry(identityOf(fs, on.to), hop.expected) && spellings.spelledSo(on.to)))
        return true;
      i = next;
    }
    return false;
  }

 private:
  static constexpr std::size_t kNoHop = static_cast<std::size_t>(-1);

  void index() {
    indexed_ = true;
    for (std::size_t i = 0; i < record_.steps.size(); ++i) {
      if (record_.steps[i].kind != StepKind::Move) continue;
      byFrom_.emplace(pathKey(record_.steps[i].from), i);
      byTo_.emplace(pathKey(record_.steps[i].to), i);
    }
  }

  // The last Move before i that ends where step i starts.
  std::size_t previousHop(std::size_t i) const {
    const auto [first, last] = byTo_.equal_range(pathKey(record_.steps[i].from));
    std::size_t best = kNoHop;
    for (auto it = first; it != last; ++it)
      if (it->second < i && (best == kNoHop || it->second > best)) best = it->second;
    return best;
  }

  // The first Move after i that starts where step i ends.
  std::size_t nextHop(std::size_t i) const {
    const auto [first, last] = byFrom_.equal_range(pathKey(record_.steps[i].to));
    std::size_t best = kNoHop;
    for (auto it = first; it != last; ++it)
      if (it->second > i && it->second < best) best = it->second;
    return best;
  }

  const OperationRecord& record_;
  bool indexed_ = false;
  std::unordered_multimap<Text, std::size_t> byFrom_;
  std::unordered_multimap<Text, std::size_t> byTo_;
};

// ---- soundness of a record read from the disk ----

bool hasNoDotComponents(TextView relative) {
  if (relative.empty() || isAbsolute(relative)) return false;
  for (const Text& part : splitPath(relative))
    if (!isSingleComponent(part)) return false;
  return relative.find(u'\0') == TextView::npos;
}

bool stepIsSound(const OperationRecord& record, const Step& step) {
  if (step.state == StepState::Failed || step.state == StepState::Skipped) return true;
  switch (step.kind) {
    case StepKind::Move:
      return isAbsolute(step.from) && isAbsolute(step.to) && folderView(step.from) == folderView(step.to) &&
             isSingleComponent(nameView(step.from)) && isSingleComponent(nameView(step.to));
    case StepKind::CopyFile:
      return isAbsolute(step.from) && hasNoDotComponents(step.to) && isTemporaryName(step.temporary) &&
             hasNoDotComponents(step.temporary) && folderView(step.temporary) == folderView(step.to) &&
             isAbsolute(record.base);
    case StepKind::MakeFolder:
    case StepKind::RemoveFile:
    case StepKind::RemoveFolder: return hasNoDotComponents(step.to) && isAbsolute(record.base);
  }
  return false;
}

}  // namespace

void moveThroughTemporary(OperationRecord& record, Step step) {
  Step on = step;
  step.to = temporaryFor(step.from, temporaryTag(record), record.steps.size());
  on.from = step.to;
  record.steps.push_back(std::move(step));
  record.steps.push_back(std::move(on));
}

OperationRecord planRename(FileSystem& fs, std::vector<RowPaths> rows, bool folders) {
  OperationRecord record;
  record.kind = OperationKind::Rename;
  record.folders = folders;
  record.rows = static_cast<std::uint32_t>(rows.size());
  record.id = newRecordId();
  record.steps.reserve(rows.size());
  FolderCursor sources(fs);
  TargetVolumes volumes(fs);
  for (std::uint32_t r = 0; r < rows.size(); ++r) {
    RowPaths& row = rows[r];
    Step& step = record.steps.emplace_back();  // built in place: a step is large
    step.kind = StepKind::Move;
    step.row = r;
    step.from = std::move(row.SourcePath);  // the rows are the plan's own: nothing copied twice
    // A name loaded from a project or left from an old pass is checked
    // again: it must never lead out of the row's folder, nor be one that
    // the volume refuses (a FAT driver drops an entry renamed so).
    if (!isAbsolute(step.from) || !isSingleComponent(nameView(step.from))) {
      // A source from outside (a project) that is relative, or names no
      // entry of its own: the record could not say soundly what moved.
      step.to = row.Preview;
      resolve(step, StepState::Failed, isAbsolute(step.from) ? FsError::BadName : FsError::NotAbsolute);
    } else if (!isSingleComponent(row.Preview)) {
      step.to = row.Preview;
      resolve(step, StepState::Failed, FsError::BadName);
    } else {
      const TextView folder = folderView(step.from);
      const TextView name = TextView(step.from).substr(folder.size());
      step.to.reserve(folder.size() + row.Preview.size());
      step.to.append(folder).append(row.Preview);
      const FsError seen = sources.at(folder).identity(name, step.expected);
      const FolderVolume& volume = volumes.of(folder, name);
      volume.keepForUndo(step.expected);
      if (seen != FsError::None) {
        resolve(step, StepState::Failed, seen);
      } else if (const FsError refused = volume.refusal(row.Preview); refused != FsError::None) {
        resolve(step, StepState::Failed, refused);
      } else if (volume.ignoresCase() && name != row.Preview && sameIgnoringCase(name, row.Preview)) {
        // The volume finds the entry under its new spelling and may take a
        // rename to it for one that has nothing to do: the entry goes
        // through a temporary name, as a cycle of the safe order does.
        Step parked = std::move(step);
        record.steps.pop_back();
        moveThroughTemporary(record, std::move(parked));
      }
    }
  }
  return record;
}

std::optional<OperationRecord> planCopy(FileSystem& fs, const std::vector<RowPaths>& rows, bool folders,
                                        TextView destination, const std::atomic<bool>& cancel) {
  OperationRecord record;
  record.kind = OperationKind::Copy;
  record.folders = folders;
  record.base = Text(withoutTrailingSeparators(destination));
  record.rows = static_cast<std::uint32_t>(rows.size());
  record.id = newRecordId();
  CopyPlanner planner(fs, record, cancel);
  planner.expect(rows.size());
  for (std::uint32_t r = 0; r < rows.size(); ++r)
    if (!planner.row(r, rows[r], folders)) return std::nullopt;
  return record;
}

OperationRecord planUndo(const OperationRecord& record) {
  OperationRecord undo;
  undo.kind = OperationKind::Undo;
  undo.folders = record.folders;
  undo.base = record.base;
  undo.reverses = record.id;
  undo.rows = record.rows;
  undo.id = newRecordId();
  // Grown a step at a time, the steps of 100,000 rows would be moved many
  // times over into fresh memory.
  undo.steps.reserve(static_cast<std::size_t>(std::count_if(
      record.steps.begin(), record.steps.end(), [](const Step& step) { return step.state == StepState::Done; })));
  for (auto it = record.steps.rbegin(); it != record.steps.rend(); ++it) {
    if (it->state != StepState::Done) continue;
    undo.steps.push_back(reverseOf(*it));
    Step& back = undo.steps.back();
    if (back.kind == StepKind::CopyFile) back.temporary = temporaryFor(back.to, temporaryTag(undo), undo.steps.size() - 1);
  }
  return undo;
}

std::size_t probeRecord(FileSystem& fs, OperationRecord& record) {
  std::size_t unknown = 0;
  MoveHops hops(record);
  FolderCursor folders(fs);
  SpellingCheck spellings(fs);
  for (std::size_t i = 0; i < record.steps.size(); ++i) {
    Step& step = record.steps[i];
    if (step.state != StepState::Pending || probeStep(fs, folders, spellings, record, step)) continue;
    if (step.kind == StepKind::Move && hops.wentOn(fs, spellings, i)) {
      resolve(step, StepState::Done);
      continue;
    }
    if (step.kind == StepKind::Move && hops.notYet(fs, spellings, i)) {
      resolve(step, StepState::Pending);
      continue;
    }
    ++unknown;
  }
  return unknown;
}

OperationRecord planFinish(const OperationRecord& probed) {
  OperationRecord finish = probed;
  finish.id = newRecordId();
  finish.reverses = probed.id;
  finish.end = RecordEnd::Open;
  finish.closure = RecordClosure::None;
  finish.closedBy.clear();
  return finish;
}

bool recordIsSound(const OperationRecord& record) {
  return std::all_of(record.steps.begin(), record.steps.end(),
                     [&](const Step& step) { return stepIsSound(record, step); });
}

}  // namespace kavrin
