// The history on real files and real records: listing newest first, the
// undo of an older entry, an entry blocked by what happened since, pruning.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ostream>

#include "operations/history_pruning.h"
#include "operations/operation_history.h"
#include "operations/operation_plans.h"
#include "operations/record_reading.h"
#include "operations/record_writer.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

// Files live in work and records in state, two separate temporary folders.
class History : public ::testing::Test {
 protected:
  // records is built from state, so state must stay declared before records.
  History() : records(state.path()) {}

  // Renames in place, recorded; answers the record's id.
  Text rename(std::vector<std::pair<std::string, std::string>> moves) {
    std::vector<RowPaths> rows;
    // Each new name is a bare name, so each file stays in its own folder.
    for (const auto& [from, to] : moves) rows.push_back({work.path(from), fromNative(to)});
    const RecordedOutcome done = runRecorded(fs, records, planRename(fs, rows, false), false, cancel, nullptr);
    EXPECT_EQ(done.answer, OperationAnswer::Done);
    EXPECT_TRUE(done.failures.empty());
    // An empty id when no record was written.
    return done.record ? done.record->id : Text();
  }

  Text copy(const std::string& source, const std::string& name, bool folders) {
    // Copies into work/dest, which each caller creates first.
    const std::optional<OperationRecord> plan =
        planCopy(fs, {{work.path(source), fromNative(name)}}, folders, work.path("dest"), cancel);
    EXPECT_TRUE(plan.has_value());
    const RecordedOutcome done = runRecorded(fs, records, *plan, false, cancel, nullptr);
    EXPECT_EQ(done.answer, OperationAnswer::Done);
    return done.record ? done.record->id : Text();
  }

  const HistoryEntry* find(const std::vector<HistoryEntry>& entries, const Text& id) {
    for (const HistoryEntry& entry : entries)
      if (entry.id == id) return &entry;
    ADD_FAILURE() << "no entry " << toNative(id);
    return nullptr;
  }

  TempFolder work;
  TempFolder state;
  PosixFileSystem fs;
  PosixRecordStore records;
  std::atomic<bool> cancel{false};
};

TEST_F(History, ListsNewestFirstWithWhatEachDid) {
  writeFile(work.native("a"), "a");
  writeFile(work.native("b"), "b");
  ASSERT_EQ(::mkdir(work.native("dest").c_str(), 0755), 0);
  const Text first = rename({{"a", "a2"}, {"b", "b2"}});
  const Text second = copy("a2", "c", false);

  const std::vector<HistoryEntry> entries = listHistory(records, fs);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, second);
  EXPECT_EQ(entries[0].kind, OperationKind::Copy);
  // A copy's folder is its destination; a rename's folder is the one its rows are in.
  EXPECT_EQ(entries[0].folder, work.path("dest"));
  EXPECT_EQ(entries[1].id, first);
  EXPECT_EQ(entries[1].kind, OperationKind::Rename);
  EXPECT_EQ(entries[1].rows, 2u);
  EXPECT_EQ(entries[1].doneRows, 2u);
  EXPECT_EQ(entries[1].folder, work.path());
  EXPECT_GT(entries[1].startedNs, 0);
  // The two may start within the same clock tick, so equal times are allowed.
  EXPECT_LE(entries[1].startedNs, entries[0].startedNs);
  for (const HistoryEntry& entry : entries) EXPECT_EQ(entry.status, HistoryStatus::CanUndo) << toNative(entry.id);
  // The third argument caps how many entries are listed.
  EXPECT_EQ(listHistory(records, fs, 1).size(), 1u);
}

TEST_F(History, OlderEntryIsUndoneAndTheNewerStays) {
  writeFile(work.native("a"), "a");
  writeFile(work.native("x"), "x");
  const Text older = rename({{"a", "b"}});
  const Text newer = rename({{"x", "y"}});

  // Undoing the older entry, which the newer rename does not touch, restores a and leaves y.
  const HistoryUndo undo = undoFromHistory(fs, records, older, cancel, nullptr);
  EXPECT_TRUE(undo.refusal.empty()) << toNative(undo.refusal);
  EXPECT_EQ(undo.outcome.answer, OperationAnswer::Done);
  EXPECT_EQ(readFile(work.native("a")), "a");
  EXPECT_FALSE(entryExists(work.native("b")));
  EXPECT_EQ(readFile(work.native("y")), "x");

  const std::vector<HistoryEntry> entries = listHistory(records, fs);
  // Three entries: the undo is itself recorded and listed first, as IsUndo.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].status, HistoryStatus::IsUndo);
  EXPECT_EQ(find(entries, older)->status, HistoryStatus::Undone);
  EXPECT_EQ(find(entries, newer)->status, HistoryStatus::CanUndo);
  // Once undone, never again.
  EXPECT_FALSE(undoFromHistory(fs, records, older, cancel, nullptr).refusal.empty());
}

// What happens to row 2 ("b" renamed to "b2") after the rename; row 1 is
// left alone and never blocks.
// A plan from outside input whose paths are relative acts nowhere: a row
// with a relative source fails with its reason, and a plan that would still
// write a record its undo could not read back is not started at all.
TEST_F(History, RelativePathsNeverAct) {
  writeFile(work.native("a.txt"), "A");
  // A relative source in a rename plan: the row fails with NotAbsolute, yet a record is written,
  // and it is the single entry counted below.
  const RecordedOutcome renamed =
      runRecorded(fs, records, planRename(fs, {{u"a.txt", u"b.txt"}}, false), false, cancel, nullptr);
  ASSERT_EQ(renamed.failures.size(), 1u);
  EXPECT_EQ(renamed.failures[0].error, FsError::NotAbsolute);

  // A destination given as relative text: planning succeeds, but the run refuses before acting and
  // writes no record.
  const std::optional<OperationRecord> intoRelative =
      planCopy(fs, {{work.path("a.txt"), u"c.txt"}}, false, u"dest", cancel);
  ASSERT_TRUE(intoRelative.has_value());
  const RecordedOutcome copied = runRecorded(fs, records, *intoRelative, false, cancel, nullptr);
  EXPECT_EQ(copied.answer, OperationAnswer::NothingDone);
  EXPECT_EQ(copied.record, nullptr);
  EXPECT_NE(copied.message.find(u"Nothing was done."), Text::npos);
  EXPECT_EQ(listHistory(records, fs).size(), 1u) << "no record of the copy";
  EXPECT_TRUE(entryExists(work.native("a.txt")));
  // The failed rename created nothing.
  EXPECT_FALSE(entryExists(work.native("b.txt")));
}

struct BlockCase {
  const char* name;
  // Changes the disk after the rename of a to a2 and b to b2.
  void (*change)(const TempFolder& work);
  const char* path;  // where the disk differs
  // The error the blocker must name.
  FsError reason;
};

// Lets gtest print a case by its name.
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

const BlockCase kBlockCases[] = {
    {"RenamedAgain", [](const TempFolder& w) { ::rename(w.native("b2").c_str(), w.native("b3").c_str()); }, "b2",
     FsError::NotFound},
    {"ReplacedByAnotherFile",
     [](const TempFolder& w) {
       ::unlink(w.native("b2").c_str());
       // A different file under the same name answers Changed, just as an edit in place does.
       writeFile(w.native("b2"), "someone else's");
     },
     "b2", FsError::Changed},
    {"Edited", [](const TempFolder& w) { writeFile(w.native("b2"), "edited, and longer"); }, "b2", FsError::Changed},
    {"OldNameTaken", [](const TempFolder& w) { writeFile(w.native("b"), "new b"); }, "b", FsError::Exists},
};

// Runs on the History fixture, one instance per BlockCase.
class HistoryBlocked : public History, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(HistoryBlocked, NamesTheRowAndLeavesEverythingAlone) {
  const BlockCase& c = GetParam();
  writeFile(work.native("a"), "a");
  writeFile(work.native("b"), "b");
  const Text id = rename({{"a", "a2"}, {"b", "b2"}});
  c.change(work);

  const std::vector<HistoryEntry> entries = listHistory(records, fs);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, HistoryStatus::Blocked);
  ASSERT_EQ(entries[0].blockers.size(), 1u);
  // Rows count from 0 here; the text shows the same row as "row 2".
  EXPECT_EQ(entries[0].blockers[0].row, 1u);
  EXPECT_EQ(entries[0].blockers[0].path, work.path(c.path));
  EXPECT_EQ(entries[0].blockers[0].reason, c.reason);
  EXPECT_NE(historyBlockerText(entries[0].blockers[0]).find(u"row 2: "), Text::npos);

  const HistoryUndo undo = undoFromHistory(fs, records, id, cancel, nullptr);
  EXPECT_FALSE(undo.refusal.empty());
  EXPECT_EQ(undo.blockers.size(), 1u);
  EXPECT_EQ(undo.outcome.answer, OperationAnswer::NothingDone);
  EXPECT_EQ(readFile(work.native("a2")), "a");  // the row that could go back did not: all or nothing
  EXPECT_EQ(listHistory(records, fs).size(), 1u);  // no undo record was written
}

std::string blockName(const ::testing::TestParamInfo<BlockCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, HistoryBlocked, ::testing::ValuesIn(kBlockCases), blockName);

TEST_F(History, CopiedFolderWithTheUsersFileInItBlocks) {
  ASSERT_EQ(::mkdir(work.native("tree").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(work.native("dest").c_str(), 0755), 0);
  writeFile(work.native("tree/x"), "x");
  const Text id = copy("tree", "copy", true);
  // Right after the copy, the entry can be undone.
  EXPECT_EQ(listHistory(records, fs)[0].status, HistoryStatus::CanUndo);

  // A file of the user's inside the copied folder: undo would have to remove a folder that is not
  // empty.
  writeFile(work.native("dest/copy/mine"), "mine");
  const std::vector<HistoryEntry> entries = listHistory(records, fs);
  EXPECT_EQ(entries[0].status, HistoryStatus::Blocked);
  ASSERT_EQ(entries[0].blockers.size(), 1u);
  EXPECT_EQ(entries[0].blockers[0].reason, FsError::NotEmpty);
  EXPECT_FALSE(undoFromHistory(fs, records, id, cancel, nullptr).refusal.empty());
  EXPECT_EQ(readFile(work.native("dest/copy/x")), "x");
}

// A kill while the operation appended its outcomes tears the record's end;
// the closure a recovery appends then, with what it found on the disk, must
// read back whole, so that the history shows the operation and its count.
TEST_F(History, ARecordTornByAKillIsClosedWithWhatTheRecoveryFound) {
  writeFile(work.native("a"), "a");
  writeFile(work.native("b"), "b");
  OperationRecord plan = planRename(fs, {{work.path("a"), u"a2"}, {work.path("b"), u"b2"}}, false);
  // A fixed id, so the record can be reopened by name below.
  plan.id = u"20261214-120000-000000-00000001";
  Text error;
  {
    RecordWriter writer(records);  // let go unsealed, as a kill would
    ASSERT_TRUE(writer.begin(plan, error)) << toNative(error);
  }
  // Outcomes encoded as the operation appends them; cutting off the last 3 bytes leaves a torn
  // tail, like a write stopped by a kill.
  const std::string outcomes = encodeOutcomes({{0, StepState::Done, FsError::None}});
  {
    const std::unique_ptr<RecordFile> file = records.reopen(plan.id, error);
    ASSERT_TRUE(file && file->append(std::string_view(outcomes).substr(0, outcomes.size() - 3)));
  }

  // The closure carries what the recovery found, both rows done, after the torn bytes; the record
  // must still read back sound with 2 rows done.
  ASSERT_TRUE(closeRecord(records, plan.id, RecordClosure::Left, u"",
                          {{0, StepState::Done, FsError::None}, {1, StepState::Done, FsError::None}}));

  const std::shared_ptr<OperationRecord> closed = readSoundRecord(records, plan.id, error);
  ASSERT_TRUE(closed) << toNative(error);
  EXPECT_EQ(closed->closure, RecordClosure::Left);
  EXPECT_EQ(describeRecord(*closed).doneRows, 2u);
}

// ---- pruning ----

// A sealed (or open) record filed under id, as an operation writes it.
void fileRecord(RecordStore& store, const char* id, bool sealed = true) {
  // Only the id is set; everything else in the record is default.
  OperationRecord record;
  record.id = fromNative(id);
  RecordWriter writer(store);
  Text error;
  ASSERT_TRUE(writer.begin(record, error)) << toNative(error);
  // Unsealed, the record stays open once the writer is gone.
  if (sealed) {
    ASSERT_TRUE(writer.end(RecordEnd::Completed));
  }
}

struct PruneCase {
  const char* name;
  // The first number caps how many records are kept, the second their age in days; 0 turns a limit
  // off, as NoLimits shows. With both set, a record goes when either rejects it: {1, 30} keeps
  // only the newest, though the 10-day-old one is within 30 days.
  HistoryLimits limits;
  // The id of a record kept whatever the limits; empty for none.
  const char* spare;
  std::vector<const char*> left;  // newest first
};

void PrintTo(const PruneCase& c, std::ostream* out) { *out << c.name; }

// "Now" is 2026-03-31 00:00 UTC; the records are 1, 10, 40 and 100 days old,
// and an open one (interrupted) is older than all.
const PruneCase kPruneCases[] = {
    {"ByCount", {2, 0}, "", {"20260330-000000-000000-00000001", "20260321-000000-000000-00000002"}},
    {"ByAge",
     {0, 30},
     "",
     {"20260330-000000-000000-00000001", "20260321-000000-000000-00000002"}},
    {"SpareKept",
     {1, 30},
     "20251221-000000-000000-00000004",
     {"20260330-000000-000000-00000001", "20251221-000000-000000-00000004"}},
    {"NoLimits",
     {0, 0},
     "",
     {"20260330-000000-000000-00000001", "20260321-000000-000000-00000002", "20260219-000000-000000-00000003",
      "20251221-000000-000000-00000004"}},
};

class HistoryPruning : public ::testing::TestWithParam<PruneCase> {};

TEST_P(HistoryPruning, DeletesTheOldestSealedRecords) {
  const PruneCase& c = GetParam();
  TempFolder state;
  PosixRecordStore records(state.path());
  // Filed newest first, the order records.list() gives back.
  for (const char* id : {"20260330-000000-000000-00000001", "20260321-000000-000000-00000002",
                         "20260219-000000-000000-00000003", "20251221-000000-000000-00000004"})
    fileRecord(records, id);
  // Interrupted: its writer is gone, so it waits for recovery and stays.
  {
    // A second store on the same folder; once it goes, the open record it leaves has no living
    // writer.
    PosixRecordStore other(state.path());
    fileRecord(other, "20250101-000000-000000-00000005", false);
  }
  std::int64_t now = 0;
  // now is read from the same id form the records use, in nanoseconds.
  ASSERT_TRUE(recordIdTime(u"20260331-000000", now));

  pruneHistory(records, c.limits, now, fromNative(c.spare));
  std::vector<std::string> left;
  // Sealed records are compared here; the open one is checked on its own.
  for (const RecordName& name : records.list())
    if (!name.open) left.push_back(toNative(name.id));
  EXPECT_EQ(left, std::vector<std::string>(c.left.begin(), c.left.end()));
  // The interrupted record survives every case, including age limits it exceeds.
  EXPECT_TRUE(records.list().back().open);
}

std::string pruneName(const ::testing::TestParamInfo<PruneCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, HistoryPruning, ::testing::ValuesIn(kPruneCases), pruneName);

TEST(HistoryIds, TimeIsReadFromTheIdOnly) {
  std::int64_t ns = 0;
  // A fresh id carries the current time, within 5 seconds (5'000'000'000 ns) of the system clock.
  ASSERT_TRUE(recordIdTime(newRecordId(), ns));
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  EXPECT_LT(std::llabs(now - ns), 5'000'000'000ll);
  // Rejected: empty text, text of another form, a month of 13, a wrong separator, and a first part
  // one digit short.
  for (TextView bad : {u"", u"notanid", u"20261301-000000", u"20260101x000000", u"2026010-0000000"})
    EXPECT_FALSE(recordIdTime(bad, ns)) << toNative(bad);
}

}  // namespace
}  // namespace kavrin::testing
