/*
 * Turns an operation record into bytes and back. The bytes open with a magic tag and a two-byte
 * version, then run as frames, each a 32-bit body length, a type byte, the body and a crc32
 * checksum over type and body, every number little-endian. Each encode function answers one frame
 * to append, and the begin frame also carries the header. FrameReader applies frames in turn to
 * one ParsedRecord: begin first and only once, steps in index order, and made and outcome notes
 * only for steps already read. parseRecord stops at the first torn or damaged frame and says
 * where.
 */
#include "operations/record_codec.h"

#include <cstring>

#include "platform/crc32.h"

namespace kavrin {
namespace {

// Marks the start of every record; parseRecord gives up at once without it.
constexpr std::string_view kMagic = "KVNOPREC";

// Type bytes written into every frame, so a number must keep its meaning; any other type makes its
// frame Damaged.
enum FrameType : std::uint8_t { kBegin = 1, kSteps = 2, kMade = 3, kOutcomes = 4, kEnd = 5, kClosure = 6 };

// What an identity holds beyond its five first fields, from version 2 on: a
// byte of these bits, then the status-change time and the checksum where
// their bits are set.
enum IdentityBits : std::uint8_t { kHasChangeTime = 1, kHasChecksum = 2, kNumbersNotStable = 4, kAllBits = 7 };

// The first version, whose identities end after the modification time.
constexpr std::uint16_t kFirstVersion = 1;

// ---- writing ----

class Out {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) { little(v, 2); }
  void u32(std::uint32_t v) { little(v, 4); }
  void u64(std::uint64_t v) { little(v, 8); }
  void i64(std::int64_t v) { little(static_cast<std::uint64_t>(v), 8); }
  // The length, then the bytes: converted straight into place, the length
  // written over its placeholder once known.
  void text(TextView t) {
    // Example: a text written at offset 10 first puts four zero bytes there, then appends the
    // native bytes, then patches offset 10 with size - 14, the byte count of the text alone.
    const std::size_t at = bytes_.size();
    u32(0);
    appendNative(bytes_, t);
    patch32(at, static_cast<std::uint32_t>(bytes_.size() - at - 4));
  }
  // Writes 33 fixed bytes, then the bits byte, then up to 12 more: 34 to 46 bytes in all. The bits
  // byte is always written, since readers of any version but the first expect it.
  void identity(const FileIdentity& id) {
    u8(static_cast<std::uint8_t>(id.kind));
    u64(id.device);
    u64(id.inode);
    u64(id.size);
    i64(id.modifiedNs);
    // An absent change time is simply left out; the bits byte tells the reader which extras
    // follow, and a zero byte means stable numbers with no extras.
    const bool changeTime = id.changedNs != kTimeNotKept;
    u8(static_cast<std::uint8_t>((changeTime ? kHasChangeTime : 0) | (id.hasChecksum ? kHasChecksum : 0) |
                                 (id.stableNumbers ? 0 : kNumbersNotStable)));
    if (changeTime) i64(id.changedNs);
    if (id.hasChecksum) u32(id.checksum);
  }
  std::string& bytes() { return bytes_; }

 protected:
  // Overwrites four bytes already written, lowest first; at + 4 must not pass the end.
  void patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
  }

 private:
  // Lowest byte first, whatever the host's byte order.
  void little(std::uint64_t v, int n) {
    char buffer[8];
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    bytes_.append(buffer, static_cast<std::size_t>(n));
  }
  std::string bytes_;
};

// A frame built in place: length, type, body, check.
class FrameOut : public Out {
 public:
  // The 9 reserved bytes beyond the body are the length, the type and the checksum; the length
  // starts as zero until finish() sets it.
  explicit FrameOut(FrameType type, std::size_t expectedBody = 0) {
    bytes().reserve(expectedBody + 9);
    u32(0);  // the length, once known
    u8(type);
  }
  std::string finish() {
    // Example: a 1-byte body leaves 6 bytes here, so the length is 1; the checksum covers bytes
    // from offset 4 (type and body), and the frame ends at 10 bytes.
    patch32(0, static_cast<std::uint32_t>(bytes().size() - 5));
    u32(crc32(std::string_view(bytes()).substr(4)));
    return std::move(bytes());
  }
};

// The order of fields is the format: readStep reads them back in this order, with nothing between
// them but the text lengths.
void writeStep(Out& out, const Step& step) {
  out.u8(static_cast<std::uint8_t>(step.kind));
  out.u32(step.row);
  out.text(step.from);
  out.text(step.to);
  out.text(step.temporary);
  out.identity(step.expected);
  out.u8(static_cast<std::uint8_t>(step.state));
  out.u8(static_cast<std::uint8_t>(step.error));
  out.identity(step.made);
}

// ---- reading ----

class In {
 public:
  In(std::string_view bytes, std::uint16_t version) : rest_(bytes), version_(version) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return rest_.empty(); }
  std::uint8_t u8() { return static_cast<std::uint8_t>(little(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(little(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(little(4)); }
  std::uint64_t u64() { return little(8); }
  std::int64_t i64() { return static_cast<std::int64_t>(little(8)); }
  Text text() {
    const std::uint32_t size = u32();
    // A length beyond the bytes left fails the reader and yields an empty text.
    if (!ok_ || size > rest_.size()) return fail(), Text();
    const std::string_view native = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return fromNative(native);
  }
  FileIdentity identity() {
    FileIdentity id;
    const std::uint8_t kind = u8();
    // A kind past Other fails the reader; reading goes on, and the caller learns of it through one
    // ok() at the end.
    if (kind > static_cast<std::uint8_t>(EntryKind::Other)) fail();
    id.kind = static_cast<EntryKind>(kind);
    id.device = u64();
    id.inode = u64();
    id.size = u64();
    id.modifiedNs = i64();
    // Identities of the first version stop here; the extra fields keep FileIdentity's defaults.
    if (version_ == kFirstVersion) return id;
    const std::uint8_t bits = u8();
    // Bits outside the three known ones fail the reader.
    if ((bits & ~kAllBits) != 0) fail();
    if ((bits & kHasChangeTime) != 0) id.changedNs = i64();
    id.hasChecksum = (bits & kHasChecksum) != 0;
    if (id.hasChecksum) id.checksum = u32();
    id.stableNumbers = (bits & kNumbersNotStable) == 0;
    return id;
  }
  void fail() { ok_ = false; }

 private:
  // Once failed, the reader stays failed: every later read answers 0 and consumes nothing, so a
  // caller may read a whole structure and check ok() once.
  std::uint64_t little(int n) {
    if (!ok_ || rest_.size() < static_cast<std::size_t>(n)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
    rest_.remove_prefix(static_cast<std::size_t>(n));
    return v;
  }
  std::string_view rest_;
  std::uint16_t version_;
  bool ok_ = true;
};

// Leaves value untouched and answers false when the byte passes highest; zero passes here, so
// kinds that start at 1 must reject it themselves.
template <class Enum>
bool readEnum(In& in, Enum& value, std::uint8_t highest) {
  const std::uint8_t v = in.u8();
  if (v > highest) return false;
  value = static_cast<Enum>(v);
  return true;
}

bool readStep(In& in, Step& step) {
  // StepKind starts at Move = 1, so a zero kind is refused.
  if (!readEnum(in, step.kind, static_cast<std::uint8_t>(StepKind::RemoveFolder)) ||
      step.kind == static_cast<StepKind>(0))
    return false;
  step.row = in.u32();
  step.from = in.text();
  step.to = in.text();
  step.temporary = in.text();
  step.expected = in.identity();
  if (!readEnum(in, step.state, static_cast<std::uint8_t>(StepState::Skipped))) return false;
  step.error = fsErrorFromNumber(in.u8());
  step.made = in.identity();
  // Failures inside texts and identities surface only here, through in.ok().
  return in.ok();
}

// Reads one frame's body into the record; false when it contradicts what was
// read before or does not parse.
class FrameReader {
 public:
  FrameReader(ParsedRecord& parsed, std::uint16_t version) : parsed_(parsed), version_(version) {}

  bool read(std::uint8_t type, std::string_view body) {
    In in(body, version_);
    const bool ok = dispatch(type, in);
    // The body must be used up exactly: trailing bytes count as damage, as do a failed read and a
    // false dispatch.
    return ok && in.ok() && in.atEnd();
  }

 private:
  bool dispatch(std::uint8_t type, In& in) {
    // A begin frame must come before any other.
    if (type != kBegin && !begun_) return false;
    switch (type) {
      case kBegin: return begin(in);
      case kSteps: return steps(in);
      case kMade: return made(in);
      case kOutcomes: return outcomes(in);
      case kEnd: return readEnum(in, record().end, static_cast<std::uint8_t>(RecordEnd::Stopped));
      case kClosure:
        if (!readEnum(in, record().closure, static_cast<std::uint8_t>(RecordClosure::Left))) return false;
        record().closedBy = in.text();
        return true;
      default: return false;
    }
  }

  OperationRecord& record() { return parsed_.record; }

  bool begin(In& in) {
    // A second begin frame is refused.
    if (begun_) return false;
    begun_ = true;
    OperationRecord& r = record();
    // OperationKind{} is 0, which no kind uses.
    if (!readEnum(in, r.kind, static_cast<std::uint8_t>(OperationKind::Undo)) || r.kind == OperationKind{}) return false;
    r.folders = in.u8() != 0;
    r.startedNs = in.i64();
    r.rows = in.u32();
    // The planned number of steps: steps frames may add up to this many and no more.
    stepCount_ = in.u32();
    r.id = in.text();
    r.base = in.text();
    r.reverses = in.text();
    // Only reserve what the frame could hold: a garbled count must not
    // ask for memory the file never backs.
    r.steps.reserve(std::min<std::size_t>(stepCount_, 1u << 20));
    // A record that plans no steps has its whole plan as soon as it begins.
    parsed_.planWhole = stepCount_ == 0;
    return in.ok();
  }

  bool steps(In& in) {
    const std::uint32_t first = in.u32();
    const std::uint32_t count = in.u32();
    std::vector<Step>& all = record().steps;
    // Steps frames must come in index order without gaps. That check runs first, so first is at
    // most stepCount_ and the subtraction cannot wrap. Example: with 10 planned and 4 read, a
    // frame must give first 4 and a count of at most 6.
    if (!in.ok() || first != all.size() || count > stepCount_ - first) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      Step step;
      if (!readStep(in, step)) return false;
      all.push_back(std::move(step));
    }
    parsed_.planWhole = all.size() == stepCount_;
    return true;
  }

  bool made(In& in) {
    const std::uint32_t count = in.u32();
    // The loop ends once the reader fails; the index check refuses notes for steps not yet read,
    // and a later note for a step overwrites an earlier one.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
      const std::uint32_t index = in.u32();
      const FileIdentity id = in.identity();
      if (!in.ok() || index >= record().steps.size()) return false;
      record().steps[index].made = id;
    }
    return in.ok();
  }

  bool outcomes(In& in) {
    const std::uint32_t count = in.u32();
    // As in made(): only steps already read may be named, and later outcomes overwrite earlier
    // ones.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
      const std::uint32_t index = in.u32();
      StepState state{};
      if (!readEnum(in, state, static_cast<std::uint8_t>(StepState::Skipped))) return false;
      const FsError error = fsErrorFromNumber(in.u8());
      if (!in.ok() || index >= record().steps.size()) return false;
      record().steps[index].state = state;
      record().steps[index].error = error;
    }
    return in.ok();
  }

  ParsedRecord& parsed_;
  std::uint16_t version_;
  bool begun_ = false;
  std::uint32_t stepCount_ = 0;
};

// Callers make sure four bytes are there: the frame loop has checked that at least 9 remain, and
// the checksum lies within the size it checked.
std::uint32_t readU32(std::string_view bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return v;
}

}  // namespace

// Only this encoder writes the magic and version, so its bytes must open the record; the step
// count it writes is the plan's size, which later steps frames must fill.
std::string encodeBegin(const OperationRecord& record) {
  Out header;
  header.bytes() += kMagic;
  header.u16(kRecordVersion);
  FrameOut body(kBegin);
  body.u8(static_cast<std::uint8_t>(record.kind));
  body.u8(record.folders ? 1 : 0);
  body.i64(record.startedNs);
  body.u32(record.rows);
  body.u32(static_cast<std::uint32_t>(record.steps.size()));
  body.text(record.id);
  body.text(record.base);
  body.text(record.reverses);
  return header.bytes() + body.finish();
}

// The reader accepts steps frames only in index order from 0, and first + count must not pass
// record.steps.size().
std::string encodeSteps(const OperationRecord& record, std::size_t first, std::size_t count) {
  // A step with its paths takes a little over a hundred bytes.
  FrameOut body(kSteps, count * 160);
  body.u32(static_cast<std::uint32_t>(first));
  body.u32(static_cast<std::uint32_t>(count));
  for (std::size_t i = first; i < first + count; ++i) writeStep(body, record.steps[i]);
  return body.finish();
}

std::string encodeMade(const std::vector<MadeNote>& notes) {
  // 50 bytes is the largest a note can take: a 4-byte index and a 46-byte identity.
  FrameOut body(kMade, notes.size() * 50);
  body.u32(static_cast<std::uint32_t>(notes.size()));
  for (const MadeNote& note : notes) {
    body.u32(note.step);
    body.identity(note.made);
  }
  return body.finish();
}

std::string encodeOutcomes(const std::vector<OutcomeNote>& notes) {
  // 6 bytes per note: a 4-byte index, the state and the error.
  FrameOut body(kOutcomes, notes.size() * 6);
  body.u32(static_cast<std::uint32_t>(notes.size()));
  for (const OutcomeNote& note : notes) {
    body.u32(note.step);
    body.u8(static_cast<std::uint8_t>(note.state));
    body.u8(static_cast<std::uint8_t>(note.error));
  }
  return body.finish();
}

std::string encodeEnd(RecordEnd end) {
  FrameOut body(kEnd);
  body.u8(static_cast<std::uint8_t>(end));
  return body.finish();
}

std::string encodeClosure(RecordClosure closure, TextView by) {
  FrameOut body(kClosure);
  body.u8(static_cast<std::uint8_t>(closure));
  body.text(by);
  return body.finish();
}

ParsedRecord parseRecord(std::string_view bytes) {
  ParsedRecord parsed;
  // A record too short or without the magic returns the default ParsedRecord untouched.
  if (bytes.size() < kMagic.size() + 2 || bytes.substr(0, kMagic.size()) != kMagic) return parsed;
  // The version given here does not matter: the header holds no identities.
  In header(bytes.substr(kMagic.size(), 2), kRecordVersion);
  const std::uint16_t version = header.u16();
  if (version < kFirstVersion || version > kRecordVersion) {
    parsed.reading = RecordReading::OtherVersion;
    return parsed;
  }
  const std::size_t total = bytes.size();
  bytes.remove_prefix(kMagic.size() + 2);
  FrameReader reader(parsed, version);
  parsed.reading = RecordReading::Whole;
  while (!bytes.empty()) {
    // stoppedAt is the offset, from the record's start, of the frame being read, so a torn or
    // damaged frame can be located; a whole read sets it to the total.
    parsed.stoppedAt = total - bytes.size();
    // Fewer than 9 bytes cannot hold even an empty frame.
    if (bytes.size() < 9) {
      parsed.reading = RecordReading::TornEnd;
      break;
    }
    const std::uint32_t size = readU32(bytes);
    // At least 9 bytes remain, so this cannot wrap. Example: with 20 bytes left, a body may be at
    // most 11 bytes; a length of 12 makes the end torn.
    if (size > bytes.size() - 9) {
      parsed.reading = RecordReading::TornEnd;
      break;
    }
    const std::string_view typed = bytes.substr(4, size + 1);
    // A checksum mismatch and a body the reader refuses both mean Damaged; either ends the walk,
    // and what earlier frames gave is kept.
    if (crc32(typed) != readU32(bytes.substr(5 + size)) ||
        !reader.read(static_cast<std::uint8_t>(typed[0]), typed.substr(1))) {
      parsed.reading = RecordReading::Damaged;
      break;
    }
    // Set only after the end frame passed both checks.
    parsed.endRead = parsed.endRead || static_cast<std::uint8_t>(typed[0]) == kEnd;
    bytes.remove_prefix(size + 9);
  }
  if (parsed.reading == RecordReading::Whole) parsed.stoppedAt = total;
  // When no id was read and the walk was cut short, the plan is not called whole, even where the
  // begin frame planned no steps.
  if (parsed.record.id.empty() && parsed.reading != RecordReading::Whole) parsed.planWhole = false;
  return parsed;
}

}  // namespace kavrin
