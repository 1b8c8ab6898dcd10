// What the undo of a copy removes, and what the undo of a rename moves,
// when the user edited a copy or the volume was taken out and put back:
// an edit that keeps the size and sets the time back leaves the copy
// standing (the status-change time tells it on a plain volume, the checksum
// of the contents on the FAT family); an unchanged copy, and a renamed file,
// are still found after a remount numbered the entries afresh.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "operations/operation_plans.h"
#include "operations/recorded_operation.h"
#include "platform/loop_volume.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"

namespace kavrin::testing {
namespace {

// Rewrites the start of the file with as many other bytes, then gives it
// back the modification time it had, as a tag editor that keeps file times
// does.
void editKeepingSizeAndTime(const std::string& path) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "EDIT", 4, 0), 4);
  ASSERT_EQ(::fsync(fd), 0);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// The sources in a folder of their own, the copies (or the renamed files)
// in the folder under test.
class Identities {
 protected:
  void makeSources(const std::string& folder) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      writeFile(folder + "/" + name, std::string("contents of ") + name);
      rows.push_back({fromNative(folder + "/" + name), fromNative(std::string("copy-") + name)});
    }
  }

  RecordedOutcome copyInto(const std::string& destination) {
    const auto plan = planCopy(fs, rows, false, fromNative(destination), cancel);
    EXPECT_TRUE(plan.has_value());
    RecordedOutcome done = runRecorded(fs, *records, *plan, false, cancel, nullptr);
    EXPECT_TRUE(done.failures.empty());
    return done;
  }

  RecordedOutcome undo(const RecordedOutcome& done) {
    return runRecorded(fs, *records, planUndo(*done.record), true, cancel, nullptr);
  }

  TempFolder state;
  TempFolder sources;
  PosixFileSystem fs;
  std::unique_ptr<PosixRecordStore> records = std::make_unique<PosixRecordStore>(state.path());
  std::vector<RowPaths> rows;
  std::atomic<bool> cancel{false};
};

class PlainVolume : public ::testing::Test, public Identities {};

TEST_F(PlainVolume, AnEditedCopyIsLeftAndNamedTheOthersGo) {
  TempFolder destination;
  makeSources(sources.native());
  const RecordedOutcome done = copyInto(destination.native());
  editKeepingSizeAndTime(destination.native("copy-b.jpg"));

  const RecordedOutcome undone = undo(done);
  ASSERT_EQ(undone.failures.size(), 1u);
  EXPECT_EQ(undone.failures[0].row, 1u);
  EXPECT_EQ(undone.failures[0].error, FsError::Changed);
  EXPECT_EQ(contentsOf(destination.native()), (FolderContents{{"copy-b.jpg", "EDITents of b.jpg"}}));
}

class FatFamily : public ::testing::TestWithParam<LoopKind>, public Identities {
 protected:
  void SetUp() override {
    if (const std::string why = LoopVolume::unavailable(GetParam()); !why.empty()) GTEST_SKIP() << why;
    volume = std::make_unique<LoopVolume>(GetParam(), "card");
    ASSERT_TRUE(volume->mounted()) << "the volume could not be mounted";
  }

  // Taken out and put back; an entry made first takes the number the
  // driver would have given the first one met.
  void replug() {
    ASSERT_TRUE(volume->remount()) << "the volume could not be mounted again";
    writeFile(volume->native("first-met.txt"), "x");
  }

  std::unique_ptr<LoopVolume> volume;
};

TEST_P(FatFamily, AnEditedCopyIsLeftByItsChecksum) {
  makeSources(sources.native());
  const RecordedOutcome done = copyInto(volume->native());
  editKeepingSizeAndTime(volume->native("copy-b.jpg"));

  const RecordedOutcome undone = undo(done);
  ASSERT_EQ(undone.failures.size(), 1u);
  EXPECT_EQ(undone.failures[0].row, 1u);
  EXPECT_EQ(undone.failures[0].error, FsError::Changed);
  EXPECT_EQ(contentsOf(volume->native()), (FolderContents{{"copy-b.jpg", "EDITents of b.jpg"}}));
}

TEST_P(FatFamily, CopiesAreUndoneAfterARemount) {
  makeSources(sources.native());
  const RecordedOutcome done = copyInto(volume->native());
  replug();

  const RecordedOutcome undone = undo(done);
  EXPECT_EQ(undone.answer, OperationAnswer::Done) << toUtf8(undone.message);
  EXPECT_TRUE(undone.failures.empty());
  EXPECT_EQ(contentsOf(volume->native()), (FolderContents{{"first-met.txt", "x"}}));
}

TEST_P(FatFamily, ARenameIsUndoneAndRecoveredAfterARemount) {
  makeSources(volume->native());
  const FolderContents before = contentsOf(volume->native());
  const RecordedOutcome done = runRecorded(fs, *records, planRename(fs, rows, false), false, cancel, nullptr);
  ASSERT_TRUE(done.failures.empty());
  replug();

  // A recovery would tell every step from the disk.
  OperationRecord probed = *done.record;
  for (Step& step : probed.steps) step.state = StepState::Pending;
  EXPECT_EQ(probeRecord(fs, probed), 0u);
  for (const Step& step : probed.steps) EXPECT_EQ(step.state, StepState::Done);

  const RecordedOutcome undone = undo(done);
  EXPECT_TRUE(undone.failures.empty());
  FolderContents expected = before;
  expected["first-met.txt"] = "x";
  EXPECT_EQ(contentsOf(volume->native()), expected);
}

std::string kindName(const ::testing::TestParamInfo<LoopKind>& info) {
  return info.param == LoopKind::Exfat ? "Exfat" : "Fat";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FatFamily, ::testing::Values(LoopKind::Exfat, LoopKind::Fat), kindName);

}  // namespace
}  // namespace kavrin::testing
