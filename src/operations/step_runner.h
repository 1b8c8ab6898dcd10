#pragma once
// Carries out the pending steps of a record in their order, each checked
// against the disk, and notes every outcome in the record and its writer.
//
// Copies are written under their temporary name first; a batch of them is
// synced to the disk, their identities are recorded (synced), and only then
// is each moved to its final name with the rename that never replaces. So a
// final name never shows a partial copy, and a crash leaves at most
// temporaries that the record names.
//
// The cancellation flag is polled before every step, except while an entry
// waits at a temporary name (a cycle renamed through one): the cycle is
// closed first, so a cancel never leaves a file under a hidden name. The
// progress advances one step per row. Worker thread.

#include <atomic>

#include "operations/operation_record.h"

namespace kavrin {

class FileSystem;
class ProgressReporter;
class RecordWriter;

struct StepRun {
  FileSystem& fs;
  RecordWriter& writer;
  const std::atomic<bool>& cancel;
  ProgressReporter* progress = nullptr;
  // Moves only an entry whose identity is the recorded one (undo and
  // recovery); a forward rename moves what the user listed.
  bool verifyMoves = false;
};

enum class RunEnd { Completed, Cancelled, RecordFailed };

RunEnd runSteps(OperationRecord& record, StepRun& run);

// The folder part of a path below base ("" for a top entry), and the
// temporary a copy to `to` is written under, in the same folder.
Text temporaryFor(TextView to, TextView tag, std::size_t step);
// The part of a record's id that tags its temporaries.
Text temporaryTag(const OperationRecord& record);
// Whether a name is one of the temporaries above: only such names are ever
// removed on a record's word alone.
bool isTemporaryName(TextView relative);
// Whether the entry now at path may be taken for the one a record parked
// there although its device and inode differ (a FUSE volume numbers its
// entries afresh when it is mounted again): path is one of our temporary
// names, which nothing else makes, and the kind and a file's size agree.
bool parkedAt(TextView path, const FileIdentity& now, const FileIdentity& expected);

}  // namespace kavrin
