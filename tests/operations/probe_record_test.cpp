// Recovery's view of a copy stopped between making a folder and recording
// it: the folder is the copy's and a reverse takes it away, but only while
// nothing of anyone else's is in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <ostream>

#include "indexlist/index_list.h"
#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "operations/progress_reporter.h"
#include "operations/recorded_operation.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

struct UnrecordedFolderCase {
  const char* name;
  const char* othersFile;  // put into the folder by another program, or none
  bool folderStays;
};

void PrintTo(const UnrecordedFolderCase& c, std::ostream* out) { *out << c.name; }

constexpr UnrecordedFolderCase kUnrecordedFolderCases[] = {
    {"EmptyIsTakenBack", nullptr, false},
    {"HoldingAnothersFileStays", "theirs.txt", true},
};

class UnrecordedFolder : public ::testing::TestWithParam<UnrecordedFolderCase> {};

TEST_P(UnrecordedFolder, ReverseAfterTheProbe) {
  const UnrecordedFolderCase& c = GetParam();
  TempFolder folder;
  TempFolder state;
  ASSERT_EQ(::mkdir(folder.native("tree").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.native("dest").c_str(), 0755), 0);
  writeFile(folder.native("tree/x.txt"), "x");
  PosixFileSystem fs;
  std::atomic<bool> cancel{false};
  std::optional<OperationRecord> copy =
      planCopy(fs, {{folder.path("tree"), u"copy"}}, true, folder.path("dest"), cancel);
  ASSERT_TRUE(copy.has_value());
  ASSERT_EQ(copy->steps.front().kind, StepKind::MakeFolder);

  // Killed right after making the folder: the record holds only the plan.
  ASSERT_EQ(::mkdir(folder.native("dest/copy").c_str(), 0755), 0);
  if (c.othersFile) writeFile(folder.native("dest/copy/") + c.othersFile, "theirs");
  EXPECT_EQ(probeRecord(fs, *copy), 0u);
  EXPECT_EQ(copy->steps.front().state, StepState::Done);

  IndexList list;
  ProgressReporter progress([](int) {});
  OperationContext context{[](const std::function<void()>& call) { call(); }, fs, list, cancel, progress};
  PosixRecordStore records(state.path());
  const RecordedOutcome reverse = runRecorded(context, records, planUndo(*copy), true);
  EXPECT_EQ(entryExists(folder.native("dest/copy")), c.folderStays);
  if (c.othersFile) {
    EXPECT_EQ(readFile(folder.native("dest/copy/") + c.othersFile), "theirs");
    ASSERT_EQ(reverse.failures.size(), 1u);
    EXPECT_EQ(reverse.failures.front().error, FsError::NotEmpty);
  } else {
    EXPECT_TRUE(reverse.failures.empty());
  }
  EXPECT_EQ(readFile(folder.native("tree/x.txt")), "x");
}

std::string caseName(const ::testing::TestParamInfo<UnrecordedFolderCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(ProbeRecord, UnrecordedFolder, ::testing::ValuesIn(kUnrecordedFolderCases), caseName);

// A pending move is found where the disk has it. Under its old name it was
// not done, even when the new name holds the same file (a hard link made by
// someone else); only under the new name alone was it done.
TEST(ProbeRecord, PendingMoveIsTakenFromWhereTheEntryStands) {
  struct Case {
    const char* name;
    bool renamed;
    bool linkedUnderNewName;
    StepState expected;
  };
  const Case cases[] = {
      {"not renamed", false, false, StepState::Pending},
      {"renamed", true, false, StepState::Done},
      {"not renamed, a hard link under the new name", false, true, StepState::Pending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    writeFile(folder.native("old.jpg"), "photo");
    PosixFileSystem fs;
    OperationRecord plan = planRename(fs, {{folder.path("old.jpg"), u"new.jpg"}}, false);
    ASSERT_EQ(plan.steps.front().state, StepState::Pending);
    if (c.renamed) {
      ASSERT_EQ(::rename(folder.native("old.jpg").c_str(), folder.native("new.jpg").c_str()), 0);
    }
    if (c.linkedUnderNewName) {
      ASSERT_EQ(::link(folder.native("old.jpg").c_str(), folder.native("new.jpg").c_str()), 0);
    }
    EXPECT_EQ(probeRecord(fs, plan), 0u);
    EXPECT_EQ(plan.steps.front().state, c.expected);
  }
}

}  // namespace
}  // namespace kavrin::testing
