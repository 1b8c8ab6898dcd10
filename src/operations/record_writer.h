#pragma once
// Writes one operation's record as the operation goes. The plan goes to the
// disk, synced, before anything is done; outcomes are kept here and written
// in batches (synced at most every few tenths of a second), so that a crash
// loses at most the outcomes of the last batch, which the disk tells again
// (recovery probes each step whose outcome is missing).
//
// Once a write fails, the writer stays failed and the operation must stop:
// nothing is done unrecorded.
//
// Worker thread, or whichever thread runs the operation; one thread at a time.

#include <chrono>
#include <memory>
#include <vector>

#include "operations/operation_record.h"
#include "operations/record_codec.h"
#include "platform/record_store.h"

namespace kavrin {

class RecordWriter {
 public:
  explicit RecordWriter(RecordStore& store) : store_(store) {}

  // Creates the record and writes its plan (record.steps with their states),
  // synced. On failure, error says where and why, and nothing may be done.
  bool begin(const OperationRecord& record, Text& error);

  void noteMade(std::uint32_t step, const FileIdentity& made) { made_.push_back({step, made}); }
  void noteOutcome(std::uint32_t step, StepState state, FsError error) { outcomes_.push_back({step, state, error}); }

  // Writes and syncs the notes when enough have gathered or enough time has
  // passed; false once a write failed.
  bool flushIfDue();
  // Writes and syncs the notes now.
  bool flush();
  // Flushes, writes the end and seals the record.
  bool end(RecordEnd how);

  bool failed() const { return failed_; }
  // Where the record lives, for messages.
  Text folder() const { return store_.folder(); }

 private:
  bool write(const std::string& bytes);

  RecordStore& store_;
  std::unique_ptr<RecordFile> file_;
  std::vector<MadeNote> made_;
  std::vector<OutcomeNote> outcomes_;
  std::chrono::steady_clock::time_point lastFlush_;
  bool failed_ = false;
};

// Appends a closure to an ended or interrupted record (sealing it when it
// was still open). False when the record cannot be written. found: what a
// recovery found on the disk of the record's steps, written in the same
// append, so that the history counts what the recovery counted; written only
// as the record is closed, no later recovery goes by it.
bool closeRecord(RecordStore& store, TextView id, RecordClosure closure, TextView by,
                 const std::vector<OutcomeNote>& found = {});
// closeRecord in two halves, so that the slow one (reading the record for a
// torn end) can come before a moment that must stay short: the record
// reopened and its torn end cut away (null when it cannot be written), then
// the closure appended and the record sealed.
std::unique_ptr<RecordFile> reopenToClose(RecordStore& store, TextView id);
bool appendClosure(RecordFile* file, RecordClosure closure, TextView by, const std::vector<OutcomeNote>& found);

}  // namespace kavrin
