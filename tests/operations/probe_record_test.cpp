// Recovery's view of a copy stopped between making a folder and recording
// it: the folder is the copy's and a reverse takes it away, but only while
// nothing of anyone else's is in it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <ostream>

#include "fakes/scripted_window_kit.h"
#include "indexlist/index_list.h"
#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "operations/progress_reporter.h"
#include "operations/recorded_operation.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"
#include "ui/control_numbers.h"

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

  ScriptedWindowKit kit;
  IndexList list;
  ProgressReporter progress(kit, kProgressBar);
  OperationContext context{kit, fs, list, cancel, progress};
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

}  // namespace
}  // namespace kavrin::testing
