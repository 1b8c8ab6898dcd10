#include "operations/record_writer.h"

#include <optional>


namespace kavrin {
namespace {

using Clock = std::chrono::steady_clock;

// A batch: enough notes to make the sync cheap per row, few enough that a
// crash leaves little for recovery to probe.
constexpr std::size_t kBatchNotes = 8192;
constexpr std::chrono::milliseconds kBatchTime{200};
// Steps per frame of the plan: keeps each frame's buffer moderate.
constexpr std::size_t kStepsPerFrame = 4096;

}  // namespace

bool RecordWriter::begin(const OperationRecord& record, Text& error) {
  file_ = store_.create(record.id, error);
  if (!file_) {
    failed_ = true;
    return false;
  }
  write(encodeBegin(record));
  for (std::size_t first = 0; first < record.steps.size() && !failed_; first += kStepsPerFrame)
    write(encodeSteps(record, first, std::min(kStepsPerFrame, record.steps.size() - first)));
  if (!failed_ && file_->sync()) {
    lastFlush_ = Clock::now();
    return true;
  }
  failed_ = true;
  // A plan cut short is of no use to a recovery (nothing was done from it),
  // and left open it would be offered at every start.
  file_->discard();
  file_.reset();
  error = u"Cannot write the operation record in " + store_.folder() + u" (the disk may be full).";
  return false;
}

bool RecordWriter::write(const std::string& bytes) {
  if (failed_ || !file_) return false;
  if (!bytes.empty() && !file_->append(bytes)) failed_ = true;
  return !failed_;
}

bool RecordWriter::flushIfDue() {
  if (failed_) return false;
  const std::size_t notes = made_.size() + outcomes_.size();
  if (notes == 0) return true;
  // The clock is read every few notes only: a row costs less than reading it.
  if (notes < kBatchNotes && (notes % 64 != 0 || Clock::now() - lastFlush_ < kBatchTime)) return true;
  return flush();
}

bool RecordWriter::flush() {
  if (failed_) return false;
  std::string bytes;
  if (!made_.empty()) bytes += encodeMade(made_);
  if (!outcomes_.empty()) bytes += encodeOutcomes(outcomes_);
  made_.clear();
  outcomes_.clear();
  lastFlush_ = Clock::now();
  if (bytes.empty()) return true;
  if (!write(bytes) || !file_->sync()) failed_ = true;
  return !failed_;
}

bool RecordWriter::end(RecordEnd how) {
  if (!flush() || !write(encodeEnd(how)) || !file_->sync() || !file_->seal()) failed_ = true;
  file_.reset();
  return !failed_;
}

std::unique_ptr<RecordFile> reopenToClose(RecordStore& store, TextView id) {
  Text error;
  std::unique_ptr<RecordFile> file = store.reopen(id, error);
  if (!file) return nullptr;
  // A crash while the operation appended left a torn end, after which
  // whole frames would read as damage.
  if (const std::optional<std::string> was = store.read(id)) {
    const ParsedRecord parsed = parseRecord(*was);
    if (parsed.reading == RecordReading::TornEnd && !file->cutTo(parsed.stoppedAt)) return nullptr;
  }
  return file;
}

bool appendClosure(RecordFile* file, RecordClosure closure, TextView by, const std::vector<OutcomeNote>& found) {
  if (file == nullptr) return false;
  const std::string bytes = (found.empty() ? std::string() : encodeOutcomes(found)) + encodeClosure(closure, by);
  return file->append(bytes) && file->sync() && file->seal();
}

bool closeRecord(RecordStore& store, TextView id, RecordClosure closure, TextView by,
                 const std::vector<OutcomeNote>& found) {
  return appendClosure(reopenToClose(store, id).get(), closure, by, found);
}

}  // namespace kavrin
