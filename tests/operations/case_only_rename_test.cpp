// Changes of case alone on volumes that ignore case (FAT and exFAT through
// their FUSE drivers): the rename goes through a temporary name in the
// record, in list order and in the safe order, and its undo takes each
// entry back to its old spelling. An operation cut short between the two
// hops, or after both with its record left open, is told from the disk.

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "operations/operation_plans.h"
#include "operations/record_writer.h"
#include "operations/recorded_operation.h"
#include "operations/recovery.h"
#include "operations/safe_order.h"
#include "operations/step_runner.h"
#include "operations/target_classifier.h"
#include "operations/undo_operation.h"
#include "platform/loop_volume.h"
#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"

namespace kavrin::testing {
namespace {

using Folder = FolderContents;  // name -> contents

class CaseOnlyRename : public ::testing::TestWithParam<LoopKind> {
 protected:
  void SetUp() override {
    if (const std::string why = LoopVolume::unavailable(GetParam()); !why.empty()) GTEST_SKIP() << why;
    volume = std::make_unique<LoopVolume>(GetParam(), "card");
    ASSERT_TRUE(volume->mounted()) << "the volume could not be mounted";
    for (const char* name : {"img01.jpg", "Mixed.JPG", "other.jpg"}) {
      writeFile(volume->native(name), name);
      datePast(name);
    }
    before = contentsOf(volume->native());
    rows = {{volume->path("img01.jpg"), u"IMG01.jpg"},
            {volume->path("Mixed.JPG"), u"mixed.jpg"},
            {volume->path("other.jpg"), u"renamed.jpg"}};
  }

  // Dated in the past: a driver that stamps a renamed file anew shows it.
  void datePast(const std::string& name) const {
    const struct timespec past[2] = {{1577836800, 0}, {1577836800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, volume->native(name).c_str(), past, 0), 0) << name;
  }

  static std::size_t hopsOf(const OperationRecord& record) {
    return static_cast<std::size_t>(std::count_if(record.steps.begin(), record.steps.end(),
                                                  [](const Step& step) { return isTemporaryName(step.to); }));
  }

  const Folder renamed{{"IMG01.jpg", "img01.jpg"}, {"mixed.jpg", "Mixed.JPG"}, {"renamed.jpg", "other.jpg"}};
  std::unique_ptr<LoopVolume> volume;
  TempFolder state;
  PosixFileSystem fs;
  Folder before;
  std::vector<RowPaths> rows;
  std::atomic<bool> cancel{false};
};

TEST_P(CaseOnlyRename, GoesThroughATemporaryAndTheUndoTakesItBack) {
  PosixRecordStore records(state.path());
  const std::pair<const char*, OperationRecord> plans[] = {
      {"ListOrder", planRename(fs, rows, false)}, {"SafeOrder", planSafeRename(fs, rows, false)}};
  for (const auto& [order, plan] : plans) {
    SCOPED_TRACE(order);
    EXPECT_EQ(hopsOf(plan), 2u);
    EXPECT_TRUE(recordIsSound(plan));
    const RecordedOutcome done = runRecorded(fs, records, plan, false, cancel, nullptr);
    ASSERT_EQ(done.answer, OperationAnswer::Done) << toUtf8(done.message);
    EXPECT_TRUE(done.failures.empty());
    EXPECT_EQ(contentsOf(volume->native()), renamed);

    const RecordedOutcome undone = runRecorded(fs, records, planUndo(*done.record), true, cancel, nullptr);
    EXPECT_EQ(undone.answer, OperationAnswer::Done);
    EXPECT_TRUE(undone.failures.empty());
    EXPECT_EQ(contentsOf(volume->native()), before);
  }
}

// Rows held by other rows under another case of their names: the safe
// order finds the holders by name, as the driver's inode numbers differ
// for each spelling.
TEST_P(CaseOnlyRename, ChainsAndSwapsAcrossCaseRunInASafeOrder) {
  PosixRecordStore records(state.path());
  const std::vector<RowPaths> list = {{volume->path("img01.jpg"), u"MIXED.jpg"},
                                      {volume->path("Mixed.JPG"), u"Other.JPG"},
                                      {volume->path("other.jpg"), u"IMG01.JPG"}};
  const PassTargets pass = classifyTargets(fs, list);
  EXPECT_EQ(rowsHeldByRows(pass), 3u);
  const RecordedOutcome done = runRecorded(fs, records, planSafeRename(pass, list, false), false, cancel, nullptr);
  EXPECT_TRUE(done.failures.empty());
  EXPECT_EQ(contentsOf(volume->native()),
            (Folder{{"MIXED.jpg", "img01.jpg"}, {"Other.JPG", "Mixed.JPG"}, {"IMG01.JPG", "other.jpg"}}));
  runRecorded(fs, records, planUndo(*done.record), true, cancel, nullptr);
  EXPECT_EQ(contentsOf(volume->native()), before);
}

// A project's undo, made from its rows without a record, changes the case
// back through a temporary as well.
TEST_P(CaseOnlyRename, TheUndoOfAProjectsRowsGoesThroughATemporaryToo) {
  PosixRecordStore records(state.path());
  ASSERT_EQ(runRecorded(fs, records, planRename(fs, rows, false), false, cancel, nullptr).answer, OperationAnswer::Done);
  for (const auto& [name, contents] : renamed) datePast(name);
  const OperationRecord undo = planUndoFromRows(fs, rows);
  EXPECT_EQ(hopsOf(undo), 2u);
  const RecordedOutcome undone = runRecorded(fs, records, undo, true, cancel, nullptr);
  EXPECT_TRUE(undone.failures.empty());
  EXPECT_EQ(contentsOf(volume->native()), before);
}

// A rename onto another case of a name held by a different file never
// replaces that file, with the flag that forbids it refused by the driver.
TEST_P(CaseOnlyRename, AnotherFilesNameInAnotherCaseStaysTaken) {
  PosixRecordStore records(state.path());
  const std::vector<RowPaths> clash = {{volume->path("other.jpg"), u"MIXED.jpg"}};
  const RecordedOutcome done = runRecorded(fs, records, planRename(fs, clash, false), false, cancel, nullptr);
  ASSERT_EQ(done.failures.size(), 1u);
  EXPECT_EQ(done.failures[0].error, FsError::Exists);
  EXPECT_EQ(contentsOf(volume->native()), before);
}

// Recovery finds the entry where the disk shows it: at the temporary (the
// first hop done), or at its new spelling (both done, the outcome never
// written), although the old spelling answers for it on such a volume.
TEST_P(CaseOnlyRename, AnInterruptedRenameIsToldFromTheDisk) {
  const std::vector<RowPaths> one = {rows[0]};
  const OperationRecord plan = planRename(fs, one, false);
  ASSERT_EQ(plan.steps.size(), 2u);
  const std::string temporary = toNative(fileName(plan.steps[0].to));
  struct Stage {
    const char* name;
    const char* standsAt;
    StepState first;
    StepState second;
  };
  const Stage stages[] = {
      {"NothingDone", "img01.jpg", StepState::Pending, StepState::Pending},
      {"AtTheTemporary", temporary.c_str(), StepState::Done, StepState::Pending},
      {"BothDone", "IMG01.jpg", StepState::Done, StepState::Done},
  };
  // Put in place through another name: the FAT driver can hang on a
  // rename that changes the case alone.
  const auto place = [&](const std::string& from, const std::string& to) {
    ASSERT_EQ(::rename(volume->native(from).c_str(), volume->native("parked").c_str()), 0);
    ASSERT_EQ(::rename(volume->native("parked").c_str(), volume->native(to).c_str()), 0);
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    place("img01.jpg", stage.standsAt);
    OperationRecord probed = plan;
    EXPECT_EQ(probeRecord(fs, probed), 0u);
    EXPECT_EQ(probed.steps[0].state, stage.first);
    EXPECT_EQ(probed.steps[1].state, stage.second);

    // Finished from there, the entry ends under its new spelling.
    PosixRecordStore records(state.path());
    const RecordedOutcome finished = runRecorded(fs, records, planFinish(probed), false, cancel, nullptr);
    EXPECT_TRUE(finished.failures.empty());
    Folder expected = before;
    expected.erase("img01.jpg");
    expected["IMG01.jpg"] = "img01.jpg";
    EXPECT_EQ(contentsOf(volume->native()), expected);
    place("IMG01.jpg", "img01.jpg");
  }
}

// Cut short at the temporary, then the card pulled out and put back: the
// driver numbers the entries afresh, so only the temporary's name tells the
// entry. Whatever the choice, it ends under a visible name.
TEST_P(CaseOnlyRename, ParkedAtTheTemporaryAcrossARemount) {
  struct Choice {
    const char* name;
    std::optional<bool> finish;  // nothing: left as it is
    const char* endsAt;
  };
  const Choice choices[] = {
      {"Finish", true, "IMG01.jpg"},
      {"Reverse", false, "img01.jpg"},
      {"Leave", std::nullopt, "IMG01.jpg"},  // its new name is free
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.name);
    PosixRecordStore records(state.path());
    const std::vector<RowPaths> one = {rows[0]};
    const OperationRecord plan = planRename(fs, one, false);
    ASSERT_EQ(plan.steps.size(), 2u);
    {
      RecordWriter writer(records);  // written, never ended: as after a kill
      Text error;
      ASSERT_TRUE(writer.begin(plan, error)) << toUtf8(error);
    }
    const std::string temporary = toNative(fileName(plan.steps[0].to));
    ASSERT_EQ(::rename(volume->native("img01.jpg").c_str(), volume->native(temporary).c_str()), 0);
    ASSERT_TRUE(volume->remount());
    // The drivers number entries in the order they are first looked up after
    // a mount, from 2: as many others are looked up first as move the
    // temporary's number off its old one.
    const std::size_t first = plan.steps[0].expected.inode == 3 ? 2 : 1;
    FileIdentity seen;
    for (const char* name : {"other.jpg", "Mixed.JPG"})
      if (std::string(name) != "Mixed.JPG" || first == 2) fs.identity(volume->path(name), seen);
    FileIdentity parked;
    ASSERT_EQ(fs.identity(volume->path(temporary), parked), FsError::None);
    EXPECT_NE(parked.inode, plan.steps[0].expected.inode) << "the driver kept its numbers: nothing is tested";

    RecoverySearch search = takeRecovery(records, [](TextView, TextView) {});
    ASSERT_TRUE(search.recovery);
    EXPECT_EQ(probeRecovery(fs, *search.recovery), 0u);
    if (choice.finish) {
      const RecordedOutcome outcome = runRecovery(fs, records, *search.recovery, *choice.finish, cancel, nullptr);
      EXPECT_TRUE(outcome.failures.empty());
    } else {
      const std::vector<Unparked> unparked = leaveRecovery(fs, records, *search.recovery);
      ASSERT_EQ(unparked.size(), 1u);
      EXPECT_EQ(unparked[0].to, volume->path(choice.endsAt));
    }
    Folder expected = before;
    expected.erase("img01.jpg");
    expected[choice.endsAt] = "img01.jpg";
    EXPECT_EQ(contentsOf(volume->native()), expected);
    if (std::string(choice.endsAt) != "img01.jpg") {
      ASSERT_EQ(::rename(volume->native(choice.endsAt).c_str(), volume->native("parked").c_str()), 0);
      ASSERT_EQ(::rename(volume->native("parked").c_str(), volume->native("img01.jpg").c_str()), 0);
    }
  }
}

std::string kindName(const ::testing::TestParamInfo<LoopKind>& info) {
  return info.param == LoopKind::Exfat ? "Exfat" : "Fat";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaseOnlyRename, ::testing::Values(LoopKind::Exfat, LoopKind::Fat), kindName);

}  // namespace
}  // namespace kavrin::testing
