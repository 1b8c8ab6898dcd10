#include "operations/record_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrin {
namespace {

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
  const auto step = [](StepKind kind, std::uint32_t row, Text from, Text to, FileIdentity expected = {}) {
    Step s;
    s.kind = kind;
    s.row = row;
    s.from = std::move(from);
    s.to = std::move(to);
    s.expected = expected;
    return s;
  };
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
  return encodeBegin(record) + encodeSteps(record, 0, 2) + encodeSteps(record, 2, record.steps.size() - 2);
}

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

  OperationRecord expected = record;
  expected.steps[0].state = StepState::Done;
  expected.steps[0].made = identity(7);
  expected.steps[4].state = StepState::Failed;
  expected.steps[4].error = FsError::NotEmpty;
  expectSameSteps(back, expected);
}

// A crash may cut the file anywhere: every cut reads as a torn end with the
// whole frames before it, never as something else.
TEST(RecordCodec, EveryCutOfTheLastFrameReadsAsATornEnd) {
  const OperationRecord record = sample();
  const std::string whole = encodeAll(record);
  const std::string outcomes = encodeOutcomes({{0, StepState::Done, FsError::None}});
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
