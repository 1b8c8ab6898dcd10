/*
 * Decides whether a recorded operation can still be undone. It replays the done steps into a map
 * of what each path should now hold, then compares that map with the disk, one identity lookup per
 * path. describeRecord reads only the record; historyEntry and listHistory add the disk check,
 * which can turn CanUndo into Blocked. undoFromHistory checks, in order, that the record is
 * readable, not running, probed if it was left open, undoable, has its destination present and has
 * no blockers. Only then does it run the planned reverse.
 */
#include "operations/operation_history.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "operations/operation_plans.h"
#include "operations/operation_texts.h"
#include "operations/record_reading.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/record_store.h"

namespace kavrin {
namespace {

// What the operation left at one path once all its done steps are taken
// together: an entry of the recorded identity, or nothing (a name it moved
// away from).
struct Left {
  FileIdentity identity;  // kind None: the name must be free
  std::uint32_t row = 0;
  std::size_t step = 0;   // the last step that touched the path
  bool madeFolder = false;
};

using LeftMap = std::unordered_map<Text, Left>;

void leave(LeftMap& left, const Text& path, const FileIdentity& identity, const Step& step, std::size_t index,
           bool madeFolder = false) {
  // Keyed by pathKey, so a later step on the same key overwrites an earlier one: the last step to
  // touch a path wins.
  left[pathKey(path)] = Left{identity, step.row, index, madeFolder};
}

// Where every entry stands after the operation, by replaying its done steps.
LeftMap whatWasLeft(const OperationRecord& record) {
  LeftMap left;
  for (std::size_t i = 0; i < record.steps.size(); ++i) {
    const Step& step = record.steps[i];
    if (step.state != StepState::Done) continue;
    switch (step.kind) {
      case StepKind::Move:
        // A move frees its source and fills its destination. For the cycle a→t, b→a, t→b the
        // replay leaves a with b's identity, b with a's, and t free.
        leave(left, step.from, {}, step, i);
        leave(left, step.to, step.expected, step, i);
        break;
      // Copy, folder and remove steps hold paths relative to record.base, so they are joined
      // before keying, while moves are keyed as recorded.
      case StepKind::CopyFile: leave(left, joinPath(record.base, step.to), step.made, step, i); break;
      case StepKind::MakeFolder: leave(left, joinPath(record.base, step.to), step.made, step, i, true); break;
      case StepKind::RemoveFile:
      case StepKind::RemoveFolder: leave(left, joinPath(record.base, step.to), {}, step, i); break;
    }
  }
  return left;
}

struct EntryKey {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const EntryKey&) const = default;
};
struct EntryKeyHash {
  std::size_t operator()(const EntryKey& key) const { return std::hash<std::uint64_t>()(key.inode * 31 + key.device); }
};

class BlockerCheck {
 public:
  BlockerCheck(const FileSystem& fs, const LeftMap& left) : fs_(fs), left_(left) {
    // Gathers the device and inode of every entry the operation left standing, so check() can
    // recognise one when it answers under another name.
    for (const auto& [path, what] : left_)
      if (what.identity.exists()) ours_.insert({what.identity.device, what.identity.inode});
  }

  // Why the undo of this path would not go through, or None.
  FsError check(const Text& path, const Left& what) const {
    FileIdentity now;
    fs_.identity(path, now);
    if (!what.identity.exists()) {
      // A name that answers with one of our own entries is the same name
      // spelled another way on a volume that ignores case: still free.
      if (!now.exists() || ours_.contains({now.device, now.inode})) return FsError::None;
      return FsError::Exists;
    }
    if (!now.exists()) return FsError::NotFound;
    // Present but not the recorded entry: something else stands there now.
    if (!sameIdentity(now, what.identity)) return FsError::Changed;
    if (what.madeFolder && holdsOthers(path)) return FsError::NotEmpty;
    return FsError::None;
  }

 private:
  // A folder the operation made holds something it did not make: its undo
  // would leave the folder (and so the row) behind.
  bool holdsOthers(const Text& folder) const {
    bool others = false;
    fs_.forEachEntryUntil(folder, [&](const DirEntry& entry) {
      // An entry counts as the operation's only when the map expects an existing entry at that
      // key. Returning false stops the listing at the first other entry.
      if (entry.name == u"." || entry.name == u"..") return true;
      const auto it = left_.find(pathKey(joinPath(folder, entry.name)));
      others = it == left_.end() || !it->second.identity.exists();
      return !others;
    });
    return others;
  }

  const FileSystem& fs_;
  const LeftMap& left_;
  std::unordered_set<EntryKey, EntryKeyHash> ours_;
};

void placeFolders(const OperationRecord& record, HistoryEntry& entry) {
  // A copy, or any record with a base, shows its base as the folder.
  if (record.kind == OperationKind::Copy || !record.base.empty()) {
    entry.folder = record.base;
    return;
  }
  std::unordered_set<Text> folders;
  for (const Step& step : record.steps) {
    // Moves are placed by their destination folder, other steps by their source. Steps in /a, /a
    // and /b give folder /a and moreFolders 1.
    Text folder(withoutTrailingSeparators(folderPrefix(step.kind == StepKind::Move ? step.to : step.from)));
    if (entry.folder.empty()) entry.folder = folder;
    folders.insert(std::move(folder));
  }
  entry.moreFolders = folders.empty() ? 0 : static_cast<std::uint32_t>(folders.size() - 1);
}

HistoryStatus statusFromRecord(const OperationRecord& record) {
  // An undo record is reported as such whatever its closure, and a closure outranks the record's
  // end. Blocked and Running never come from here: they need the disk or the store.
  if (record.kind == OperationKind::Undo) return HistoryStatus::IsUndo;
  if (record.closure == RecordClosure::Undone) return HistoryStatus::Undone;
  if (record.closure == RecordClosure::Finished) return HistoryStatus::Finished;
  if (record.closure == RecordClosure::Released) return HistoryStatus::GivenUp;
  if (record.end == RecordEnd::Open && record.closure == RecordClosure::None) return HistoryStatus::Interrupted;
  if (!hasDoneSteps(record)) return HistoryStatus::NothingDone;
  return HistoryStatus::CanUndo;
}

struct StatusText {
  HistoryStatus status;
  TextView text;
};

// historyStatusText searches this table by value, so the order of its entries does not matter; a
// status not listed falls back to Unreadable.
constexpr StatusText kStatusTexts[] = {
    {HistoryStatus::CanUndo, u"Can be undone"},
    {HistoryStatus::Blocked, u"Blocked by later changes"},
    {HistoryStatus::Undone, u"Undone"},
    {HistoryStatus::Finished, u"Finished after an interruption (undo the finish)"},
    {HistoryStatus::NothingDone, u"Nothing was done"},
    {HistoryStatus::IsUndo, u"An undo (cannot be undone)"},
    {HistoryStatus::GivenUp, u"Undo given up"},
    {HistoryStatus::Running, u"Running"},
    {HistoryStatus::Interrupted, u"Interrupted (offered for recovery at start-up)"},
    {HistoryStatus::Unreadable, u"Unreadable"},
};

}  // namespace

std::vector<HistoryBlocker> undoBlockers(const OperationRecord& record, const FileSystem& fs) {
  const LeftMap left = whatWasLeft(record);
  const BlockerCheck check(fs, left);
  std::vector<std::pair<std::size_t, HistoryBlocker>> found;  // by step, to keep the record's order
  for (const auto& [path, what] : left) {
    const FsError reason = check.check(path, what);
    if (reason != FsError::None) found.push_back({what.step, HistoryBlocker{what.row, path, reason}});
  }
  // The map's iteration order is arbitrary, so the blockers are sorted by row, then by step within
  // a row.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.second.row != b.second.row ? a.second.row < b.second.row : a.first < b.first;
  });
  std::vector<HistoryBlocker> blockers;
  for (auto& [step, blocker] : found)
    if (blockers.empty() || blockers.back().row != blocker.row) blockers.push_back(std::move(blocker));
  return blockers;
}

HistoryEntry describeRecord(const OperationRecord& record) {
  HistoryEntry entry;
  entry.id = record.id;
  entry.kind = record.kind;
  entry.folders = record.folders;
  entry.startedNs = record.startedNs;
  entry.rows = record.rows;
  entry.doneRows = static_cast<std::uint32_t>(doneRows(record));
  entry.interrupted = record.end == RecordEnd::Open;
  entry.closure = record.closure;
  placeFolders(record, entry);
  entry.status = statusFromRecord(record);
  return entry;
}

HistoryEntry historyEntry(const OperationRecord& record, const FileSystem& fs) {
  HistoryEntry entry = describeRecord(record);
  // Only a record that can be undone by its own account costs a disk check.
  if (entry.status == HistoryStatus::CanUndo) {
    entry.blockers = undoBlockers(record, fs);
    if (!entry.blockers.empty()) entry.status = HistoryStatus::Blocked;
  }
  return entry;
}

std::vector<HistoryEntry> listHistory(const RecordStore& store, const FileSystem& fs, std::size_t limit) {
  std::vector<HistoryEntry> entries;
  for (const RecordName& name : store.list()) {
    // The limit counts unreadable and running entries too.
    if (entries.size() >= limit) break;
    Text why;
    const std::shared_ptr<OperationRecord> record = readSoundRecord(store, name.id, why);
    if (!record) {
      HistoryEntry unreadable;
      unreadable.id = name.id;
      unreadable.interrupted = name.open;
      // An unreadable record that is open and held by the store is shown as Running rather than
      // Unreadable.
      unreadable.status = name.open && store.held(name.id) ? HistoryStatus::Running : HistoryStatus::Unreadable;
      unreadable.why = std::move(why);
      entries.push_back(std::move(unreadable));
      continue;
    }
    // A running record is described from what it holds so far, without the disk check.
    if (name.open && store.held(name.id)) {
      HistoryEntry running = describeRecord(*record);
      running.status = HistoryStatus::Running;
      entries.push_back(std::move(running));
      continue;
    }
    entries.push_back(historyEntry(*record, fs));
  }
  return entries;
}

TextView historyKindText(OperationKind kind) {
  switch (kind) {
    case OperationKind::Rename: return u"Rename";
    case OperationKind::Copy: return u"Copy";
    case OperationKind::Undo: return u"Undo";
  }
  // Reached only for a value outside the listed kinds.
  return u"Rename";
}

TextView historyStatusText(HistoryStatus status) {
  for (const StatusText& row : kStatusTexts)
    if (row.status == status) return row.text;
  return u"Unreadable";
}

Text historyBlockerText(const HistoryBlocker& blocker) {
  TextView why = fsErrorText(blocker.reason);
  // For a blocker, Exists means the name the undo would move back to is taken, so it gets its own
  // wording.
  if (blocker.reason == FsError::Exists) why = u"its old name is taken";
  // Rows are stored from 0 and shown from 1: row 2 reads "row 3: …".
  return u"row " + fromInt(static_cast<std::int64_t>(blocker.row) + 1) + u": " + blocker.path + u" (" + Text(why) +
         u")";
}

HistoryUndo undoFromHistory(FileSystem& fs, RecordStore& store, TextView id, const std::atomic<bool>& cancel,
                            ProgressReporter* progress) {
  HistoryUndo undo;
  // Every refusal below returns with this answer unchanged.
  undo.outcome.answer = OperationAnswer::NothingDone;
  Text why;
  std::shared_ptr<OperationRecord> record = readSoundRecord(store, id, why);
  if (!record) {
    undo.refusal = u"The operation record " + Text(id) + u" is not undone: " + why + u".";
    return undo;
  }
  // An open record that the store holds is refused as running.
  if (record->end == RecordEnd::Open && store.held(id)) {
    undo.refusal = u"The operation " + Text(id) + u" is still running.";
    return undo;
  }
  // An operation left as it was after an interruption: the disk tells what
  // its last steps did before anything of it is reversed.
  if (record->end == RecordEnd::Open && record->closure == RecordClosure::Left) probeRecord(fs, *record);
  // The status is taken after probing, which can turn pending steps into Done and so decides
  // between NothingDone and CanUndo.
  const HistoryStatus status = statusFromRecord(*record);
  if (status != HistoryStatus::CanUndo) {
    undo.refusal = u"The operation " + Text(id) + u" cannot be undone: " + Text(historyStatusText(status)) + u".";
    return undo;
  }
  // Checked before the blockers, so a missing destination gets one message instead of a NotFound
  // blocker for each entry.
  if (record->kind == OperationKind::Copy && !fs.isFolder(record->base)) {
    undo.refusal = u"The destination " + record->base + u" of the operation " + Text(id) + u" is gone.";
    return undo;
  }
  undo.blockers = undoBlockers(*record, fs);
  if (!undo.blockers.empty()) {
    undo.refusal = u"The operation " + Text(id) + u" cannot be undone: files it touched were changed since.";
    return undo;
  }
  // The reverse is planned from the record as probed above, and this is the only place where the
  // disk is changed.
  undo.outcome = runRecorded(fs, store, planUndo(*record), true, cancel, progress);
  return undo;
}

}  // namespace kavrin
