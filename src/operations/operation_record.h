#pragma once
// The record of one operation on the disk: a rename in place, a copy into
// the destination, or an undo of either. It is a list of steps, each a
// single act on one entry that the program can check and reverse, with the
// outcome of each as it happens. Undo, recovery after a crash and the history
// all act from a record, and only on entries whose identity on the disk is
// the one the record shows.
//
// A copy of a folder tree is planned in full before it starts: one step
// per folder to make and per file to copy, so that the record names every
// entry the copy may create (and every temporary it may leave).

#include <cstdint>
#include <vector>

#include "platform/file_identity.h"
#include "platform/fs_error.h"
#include "platform/text.h"

namespace kavrin {

// The numbers are stored: never renumber one.
enum class OperationKind : std::uint8_t { Rename = 1, Copy = 2, Undo = 3 };

enum class StepKind : std::uint8_t {
  // from (absolute) renamed to `to` (absolute) in place; expected is the
  // entry moved.
  Move = 1,
  // the file from (absolute) copied to base/to through base/temporary.
  CopyFile = 2,
  // the folder base/to made.
  MakeFolder = 3,
  // the copy base/to removed (expected is the copy); from names the file it
  // was copied from, so that reversing this step copies it again.
  RemoveFile = 4,
  // the empty folder base/to removed (expected is the folder).
  RemoveFolder = 5,
};

enum class StepState : std::uint8_t {
  Pending = 0,  // not done yet, or done without an outcome on the disk
  Done = 1,
  Failed = 2,   // error says why; nothing changed by this step
  Skipped = 3,  // needed nothing (a folder to make that already stood)
};

struct Step {
  StepKind kind = StepKind::Move;
  std::uint32_t row = 0;  // the index-list row it belongs to
  Text from;
  Text to;
  Text temporary;          // CopyFile only
  FileIdentity expected;   // Move, RemoveFile, RemoveFolder
  StepState state = StepState::Pending;
  FsError error = FsError::None;
  FileIdentity made;       // CopyFile and MakeFolder, once done
};

// How the operation ended, as far as the record tells. The numbers are stored.
enum class RecordEnd : std::uint8_t {
  Open = 0,       // no end written: still running, or interrupted
  Completed = 1,  // every step was tried
  Cancelled = 2,  // the user stopped it
  Stopped = 3,    // it could not go on (the record could not be written)
};

// What happened to a record after its operation ended. The numbers are stored.
enum class RecordClosure : std::uint8_t {
  None = 0,
  Undone = 1,    // an undo (the record named by closedBy) reversed it
  Finished = 2,  // a recovery (closedBy) finished it
  Released = 3,  // its undo was given up
  Left = 4,      // interrupted, and the user chose to leave it as it is
};

struct OperationRecord {
  Text id;
  OperationKind kind = OperationKind::Rename;
  bool folders = false;  // rows are folders
  Text base;             // the destination of a copy and its undo
  Text reverses;         // an undo: the record it reverses; a recovery that finishes: the record it finishes
  std::int64_t startedNs = 0;
  std::uint32_t rows = 0;  // index-list rows the operation covered
  std::vector<Step> steps;
  RecordEnd end = RecordEnd::Open;
  RecordClosure closure = RecordClosure::None;
  Text closedBy;
};

// A new record id: the time to the microsecond and a random part, so that
// ids sort by time and two programs never pick the same one.
Text newRecordId();

// Whether any step is done: there is something an undo could reverse.
bool hasDoneSteps(const OperationRecord& record);

}  // namespace kavrin
