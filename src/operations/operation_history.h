#pragma once
// The history: the recorded operations, newest first, each with whether it
// can still be undone, and the undo of any of them.
//
// An entry can be undone when everything it made still stands as it left
// it: every entry it moved or made is at its place with the recorded
// identity, and every name it moved away from is still free (so that the
// move back cannot fail). Where that is not so, the rows that block the
// undo are named, with the reason for each. The check follows what the
// operation did as a whole: a cycle renamed through a temporary name is
// checked by where each entry ended, not step by step.
//
// Core only (no window): the window's history and the command line share
// it. Reads records and the disk; only undoFromHistory changes anything.

#include <atomic>
#include <cstdint>
#include <vector>

#include "operations/operation_record.h"
#include "operations/recorded_operation.h"
#include "platform/fs_error.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;
class ProgressReporter;
class RecordStore;

enum class HistoryStatus : std::uint8_t {
  CanUndo,      // everything it did stands as it left it
  Blocked,      // something it did was changed since: blockers say what
  Undone,       // reversed already
  Finished,     // interrupted and finished by a later record: undo that one
  NothingDone,  // no step of it was done
  IsUndo,       // an undo (or a reverse) itself: it is not undone again
  GivenUp,      // its undo was given up (the window's list took the new names)
  Running,      // a running program is writing it
  Interrupted,  // did not end; the next start offers to finish or reverse it
  Unreadable,   // damaged, not ours, or of another version: why says which
};

// A row whose undo would not go through.
struct HistoryBlocker {
  std::uint32_t row = 0;  // the index-list row of the operation (from 0)
  Text path;              // where the disk differs
  FsError reason = FsError::None;  // NotFound: gone; Changed: another entry; Exists: the old name is taken
};

struct HistoryEntry {
  Text id;
  OperationKind kind = OperationKind::Rename;
  bool folders = false;           // its rows are folders
  std::int64_t startedNs = 0;     // since the epoch
  std::uint32_t rows = 0;         // rows the operation covered
  std::uint32_t doneRows = 0;     // rows with at least one step done
  Text folder;                    // the folder of its first row (a copy: the destination)
  std::uint32_t moreFolders = 0;  // how many other folders its rows lay in
  bool interrupted = false;       // did not end (left as it was after a crash, or running)
  RecordClosure closure = RecordClosure::None;
  HistoryStatus status = HistoryStatus::Unreadable;
  Text why;  // Unreadable only
  std::vector<HistoryBlocker> blockers;  // Blocked only: at most one per row, in row order
};

// The newest `limit` records of store, newest first, each checked against
// the disk (a stat per entry the operation made or moved).
std::vector<HistoryEntry> listHistory(const RecordStore& store, const FileSystem& fs, std::size_t limit = 50);

// What the record alone tells as a history entry (its folder, its counts,
// its state), without looking at the disk.
HistoryEntry describeRecord(const OperationRecord& record);

// One record as a history entry (the same check).
HistoryEntry historyEntry(const OperationRecord& record, const FileSystem& fs);

// The rows of record whose undo the disk would not let through, in row order.
std::vector<HistoryBlocker> undoBlockers(const OperationRecord& record, const FileSystem& fs);

// Short English texts for lists and terminals.
TextView historyKindText(OperationKind kind);      // "Rename", "Copy", "Undo"
TextView historyStatusText(HistoryStatus status);  // "Can be undone", "Blocked", ...
// "row 3: /a/b.jpg (the entry is gone)", rows counted from 1.
Text historyBlockerText(const HistoryBlocker& blocker);

struct HistoryUndo {
  // Set when the undo did not start: why, with the blockers when the disk
  // was in the way. outcome.answer is then NothingDone.
  Text refusal;
  std::vector<HistoryBlocker> blockers;
  RecordedOutcome outcome;
};

// Undoes the record filed under id when its entry can be undone: its done
// steps reversed newest first, each checked against the identity the record
// shows (as the undo of the last operation is). Writes its own record and
// marks id as undone. Runs on whichever thread the caller likes; progress
// may be null.
HistoryUndo undoFromHistory(FileSystem& fs, RecordStore& store, TextView id, const std::atomic<bool>& cancel,
                            ProgressReporter* progress);

}  // namespace kavrin
