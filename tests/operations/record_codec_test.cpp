/*
 * Tests the record codec by building records in memory, encoding them as a begin frame, step
 * frames, made notes, outcomes, an end and a closure, then parsing the bytes back. The round trips
 * check every field, names that must come back byte for byte, and identity parts that may each be
 * present or absent. Hand-built first-version bytes show older records still read. Cut, flipped,
 * foreign and out-of-plan input show each kind of bad input is reported as its own reading.
 */
#include "operations/record_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crc32.h"

namespace kavrin {
namespace {

// Size and modification time are derived from the inode, so each sample identity differs in every
// number while the device stays 2049; for example, inode 7 gives size 4103 and time
// 1700000000123456796.
FileIdentity identity(std::uint64_t inode, EntryKind kind = EntryKind::File) {
  return {kind, 2049, inode, 4096 + inode, 1700000000123456789 + static_cast<std::int64_t>(inode)};
}

// One step of every kind; the names carry bytes that are not UTF-8, a line
// end and a "%", which must come back byte for byte.
OperationRecord sample() {
  OperationRecord record;
  record.id = u"20261213-181500-000001-0badf00d";
  record.kind = OperationKind::Copy;
  record.folders = true;
  record.base = fromNative("/media/card/\xff\xfeout");
  record.startedNs = 1765650000000000000;
  record.rows = 3;
  // The expected identity defaults to an empty one, which expectSameSteps accepts as equal to
  // another identity that does not exist.
  const auto step = [](StepKind kind, std::uint32_t row, Text from, Text to, FileIdentity expected = {}) {
    Step s;
    s.kind = kind;
    s.row = row;
    s.from = std::move(from);
    s.to = std::move(to);
    s.expected = expected;
    return s;
  };
  // The steps are stored as move, make, copy, remove, removeFolder, so index 0 is the move and
  // index 4 is removeFolder. Made notes and outcomes below address steps by these indexes.
  Step move = step(StepKind::Move, 0, fromNative("/d/a\nb%41.jpg"), fromNative("/d/IMG\xe9.jpg"), identity(7));
  Step copy = step(StepKind::CopyFile, 1, u"/d/x", u"T/x");
  copy.temporary = u"T/.kavrin-0badf00d-1.part";
  copy.state = StepState::Done;
  copy.made = identity(9);
  Step make = step(StepKind::MakeFolder, 1, u"/d", u"T");
  make.state = StepState::Skipped;
  Step remove = step(StepKind::RemoveFile, 2, u"/d/y", u"y", identity(11));
  remove.state = StepState::Failed;
  remove.error = FsError::Changed;
  Step removeFolder = step(StepKind::RemoveFolder, 2, u"/d", u"Z", identity(12, EntryKind::Folder));
  record.steps = {move, make, copy, remove, removeFolder};
  return record;
}

std::string encodeAll(const OperationRecord& record) {
  // The steps are split over two frames, steps 0 and 1 and then steps 2 to 4, so the parser must
  // join several step frames into one plan.
  return encodeBegin(record) + encodeSteps(record, 0, 2) + encodeSteps(record, 2, record.steps.size() - 2);
}

// Names are compared through toNative so that bytes which are not UTF-8 are checked exactly. The
// made identity is compared by inode only.
void expectSameSteps(const OperationRecord& a, const OperationRecord& b) {
  ASSERT_EQ(a.steps.size(), b.steps.size());
  for (std::size_t i = 0; i < a.steps.size(); ++i) {
    SCOPED_TRACE(i);
    const Step& x = a.steps[i];
    const Step& y = b.steps[i];
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.row, y.row);
    EXPECT_EQ(toNative(x.from), toNative(y.from));
    EXPECT_EQ(toNative(x.to), toNative(y.to));
    EXPECT_EQ(x.temporary, y.temporary);
    EXPECT_TRUE(sameIdentity(x.expected, y.expected) || (!x.expected.exists() && !y.expected.exists()));
    EXPECT_EQ(x.state, y.state);
    EXPECT_EQ(x.error, y.error);
    EXPECT_EQ(x.made.inode, y.made.inode);
  }
}

TEST(RecordCodec, RoundTripKeepsEveryFieldAndTheExactBytes) {
  const OperationRecord record = sample();
  std::string bytes = encodeAll(record);
  // This made note gives step 0 its made identity, and the outcomes then mark step 0 Done and step
  // 4 Failed. The expected record below is adjusted the same way.
  bytes += encodeMade({{0, identity(7)}});
  bytes += encodeOutcomes({{0, StepState::Done, FsError::None}, {4, StepState::Failed, FsError::NotEmpty}});
  bytes += encodeEnd(RecordEnd::Cancelled);
  bytes += encodeClosure(RecordClosure::Undone, u"20261213-181501-000002-00000001");

  const ParsedRecord parsed = parseRecord(bytes);
  EXPECT_EQ(parsed.reading, RecordReading::Whole);
  EXPECT_TRUE(parsed.planWhole);
  const OperationRecord& back = parsed.record;
  EXPECT_EQ(back.id, record.id);
  EXPECT_EQ(back.kind, OperationKind::Copy);
  EXPECT_TRUE(back.folders);
  EXPECT_EQ(toNative(back.base), toNative(record.base));
  EXPECT_EQ(back.startedNs, record.startedNs);
  EXPECT_EQ(back.rows, 3u);
  EXPECT_EQ(back.end, RecordEnd::Cancelled);
  EXPECT_EQ(back.closure, RecordClosure::Undone);
  EXPECT_EQ(back.closedBy, u"20261213-181501-000002-00000001");

  // Only steps 0 and 4 are touched by the later frames; every other step must come back exactly as
  // it was planned.
  OperationRecord expected = record;
  expected.steps[0].state = StepState::Done;
  expected.steps[0].made = identity(7);
  expected.steps[4].state = StepState::Failed;
  expected.steps[4].error = FsError::NotEmpty;
  expectSameSteps(back, expected);
}

// What an identity holds beyond its numbers, size and time comes back as
// it was written, each part present or not on its own.
TEST(RecordCodec, IdentitiesKeepTheirChangeTimeChecksumAndNumbering) {
  FileIdentity plain = identity(20);
  FileIdentity changed = identity(21);
  changed.changedNs = 1700000000987654321;
  // This identity carries a checksum, has no stable numbers and keeps no modification time, so
  // each optional part is tested apart from the others.
  FileIdentity summed = identity(22);
  summed.hasChecksum = true;
  summed.checksum = 0xCBF43926u;
  summed.stableNumbers = false;
  summed.modifiedNs = kTimeNotKept;
  const FileIdentity all[] = {plain, changed, summed};
  OperationRecord record = sample();
  std::vector<MadeNote> notes;
  // The notes attach the three identities to steps 0, 1 and 2 as their made identities.
  for (std::uint32_t i = 0; i < 3; ++i) notes.push_back({i, all[i]});
  const ParsedRecord parsed = parseRecord(encodeAll(record) + encodeMade(notes));
  ASSERT_EQ(parsed.reading, RecordReading::Whole);
  for (std::uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const FileIdentity& back = parsed.record.steps[i].made;
    EXPECT_EQ(back.inode, all[i].inode);
    EXPECT_EQ(back.modifiedNs, all[i].modifiedNs);
    EXPECT_EQ(back.changedNs, all[i].changedNs);
    EXPECT_EQ(back.hasChecksum, all[i].hasChecksum);
    EXPECT_EQ(back.checksum, all[i].checksum);
    EXPECT_EQ(back.stableNumbers, all[i].stableNumbers);
  }
}

// A record of the first version, whose identities end after the
// modification time, reads as before: its identities compare without a
// status-change time or a checksum.
TEST(RecordCodec, FirstVersionRecordsStayReadable) {
  // Writes the n low bytes of v, least significant first; for example, v=0x0102 with n=2 gives
  // 0x02 then 0x01.
  const auto little = [](std::string& out, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFFu);
  };
  // A text is written as a 4-byte length followed by its bytes, so an empty text is four zero
  // bytes.
  const auto text = [&](std::string& out, const std::string& t) {
    little(out, t.size(), 4);
    out += t;
  };
  // An identity in this layout stops after the modification time, with no status-change time,
  // checksum or numbering flag.
  const auto oldIdentity = [&](std::string& out, const FileIdentity& id) {
    little(out, static_cast<std::uint8_t>(id.kind), 1);
    little(out, id.device, 8);
    little(out, id.inode, 8);
    little(out, id.size, 8);
    little(out, static_cast<std::uint64_t>(id.modifiedNs), 8);
  };
  // A frame is a 4-byte body length (not counting the type byte), then the type byte and body,
  // then the CRC-32 of the type byte and body together.
  const auto frame = [&](std::uint8_t type, const std::string& body) {
    std::string typed(1, static_cast<char>(type));
    typed += body;
    std::string out;
    little(out, body.size(), 4);
    out += typed;
    little(out, crc32(typed), 4);
    return out;
  };
  std::string begin;
  little(begin, 1, 1);  // a rename
  little(begin, 0, 1);
  little(begin, 1765650000000000000, 8);
  little(begin, 1, 4);
  little(begin, 1, 4);
  text(begin, "20261213-181500-000001-0badf00d");
  text(begin, "");
  text(begin, "");
  std::string steps;
  little(steps, 0, 4);
  little(steps, 1, 4);
  little(steps, 1, 1);  // a move
  little(steps, 0, 4);
  text(steps, "/d/a.jpg");
  text(steps, "/d/b.jpg");
  text(steps, "");
  oldIdentity(steps, identity(7));
  little(steps, 1, 1);  // done
  little(steps, 0, 1);
  oldIdentity(steps, FileIdentity());
  // The header is the magic text followed by a 2-byte version of 1; byte 8, which
  // BadInputIsToldApart overwrites, is the low byte of this version.
  std::string bytes = "KVNOPREC";
  little(bytes, 1, 2);
  bytes += frame(1, begin) + frame(2, steps);

  const ParsedRecord parsed = parseRecord(bytes);
  ASSERT_EQ(parsed.reading, RecordReading::Whole);
  ASSERT_TRUE(parsed.planWhole);
  const FileIdentity& back = parsed.record.steps.at(0).expected;
  EXPECT_EQ(back.inode, 7u);
  EXPECT_EQ(back.modifiedNs, identity(7).modifiedNs);
  EXPECT_EQ(back.changedNs, kTimeNotKept);
  EXPECT_FALSE(back.hasChecksum);
  EXPECT_TRUE(back.stableNumbers);
  // The identity read back has no status-change time, so an identity on disk with any changedNs
  // still matches it.
  FileIdentity onDisk = identity(7);
  onDisk.changedNs = 1700000000000000001;
  EXPECT_TRUE(sameIdentity(onDisk, back));
}

// A crash may cut the file anywhere: every cut reads as a torn end with the
// whole frames before it, never as something else.
TEST(RecordCodec, EveryCutOfTheLastFrameReadsAsATornEnd) {
  const OperationRecord record = sample();
  const std::string whole = encodeAll(record);
  const std::string outcomes = encodeOutcomes({{0, StepState::Done, FsError::None}});
  // Every cut from 1 byte to one short of the whole outcomes frame leaves a partial frame. That
  // frame is dropped, so step 0 keeps its planned Pending state.
  for (std::size_t cut = 1; cut < outcomes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const ParsedRecord parsed = parseRecord(whole + outcomes.substr(0, cut));
    EXPECT_EQ(parsed.reading, RecordReading::TornEnd);
    EXPECT_TRUE(parsed.planWhole);
    EXPECT_EQ(parsed.record.steps[0].state, StepState::Pending);
  }
  // Cut inside the plan: the plan is not whole, so nothing may be acted on.
  const ParsedRecord torn = parseRecord(whole.substr(0, whole.size() - 3));
  EXPECT_EQ(torn.reading, RecordReading::TornEnd);
  EXPECT_FALSE(torn.planWhole);
}

TEST(RecordCodec, BadInputIsToldApart) {
  const std::string whole = encodeAll(sample());
  std::string flipped = whole;
  // Flipping one bit 20 bytes from the end lands inside the last step frame, so its checksum no
  // longer matches.
  flipped[whole.size() - 20] ^= 0x40;
  std::string otherVersion = whole;
  otherVersion[8] = 9;
  // A frame that checks out but points past the plan.
  const std::string wild = whole + encodeOutcomes({{99, StepState::Done, FsError::None}});
  const struct {
    const char* name;
    std::string bytes;
    RecordReading reading;
  } cases[] = {
      {"Flipped", flipped, RecordReading::Damaged},
      {"OtherVersion", otherVersion, RecordReading::OtherVersion},
      {"NotOurs", "[Main]\r\nCount=1\r\n", RecordReading::NotOurs},
      {"Empty", "", RecordReading::NotOurs},
      {"StepOutOfPlan", wild, RecordReading::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedRecord parsed = parseRecord(c.bytes);
    EXPECT_EQ(parsed.reading, c.reading);
    // A damaged reading still returns the frames parsed before the damage.
    if (c.reading == RecordReading::Damaged) {
      // What came before the damage is still there, and the bad frame did
      // not mark anything done.
      EXPECT_EQ(parsed.record.id, sample().id);
      EXPECT_EQ(parsed.record.steps[0].state, StepState::Pending);
    }
  }
}

}  // namespace
}  // namespace kavrin
