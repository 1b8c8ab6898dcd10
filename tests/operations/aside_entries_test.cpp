// A removal cut short between moving its entry aside and deleting it leaves
// the entry at a hidden name; a recovery brings it back under its own name
// before it probes, so nothing stays hidden.

#include <gtest/gtest.h>

#include "operations/aside_entries.h"
#include "operations/operation_plans.h"
#include "operations/step_runner.h"
#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

struct AsideCase {
  const char* name;
  StepKind kind;
  bool derivedName;   // left at the hidden name its own name gives, not a random one
  bool sameIdentity;  // the hidden entry is the one the step recorded
  bool comesBack;
};

constexpr AsideCase kAsideCases[] = {
    {"RemovalAtARandomName", StepKind::RemoveFile, false, true, true},
    {"RemovalOfAnotherEntryStays", StepKind::RemoveFile, false, false, false},
    // A copy's temporary may have been put aside before its identity was
    // ever recorded: its name tells it.
    {"TemporaryAtItsOwnAsideName", StepKind::CopyFile, true, false, true},
    {"TemporaryAtARandomNameStays", StepKind::CopyFile, false, false, false},
};

class AsideEntries : public ::testing::TestWithParam<AsideCase> {};

TEST_P(AsideEntries, ComeBackUnderTheStepsName) {
  const AsideCase& c = GetParam();
  const TempFolder dir;
  PosixFileSystem fs;
  OperationRecord record;
  record.id = u"20261214-120000-000000-0a0b0c0d";
  record.base = dir.path();
  Step step;
  step.kind = c.kind;
  step.to = u"photo.jpg";
  if (c.kind == StepKind::CopyFile) step.temporary = temporaryFor(step.to, temporaryTag(record), 0);
  const Text name = c.kind == StepKind::CopyFile ? step.temporary : step.to;
  const Text hidden = c.derivedName ? FileSystem::asideNameFor(name) : Text(u".kavrin-aside-0123456789abcdef.part");
  writeFile(dir.native(toUtf8(hidden)), "contents");
  if (c.sameIdentity) {
    ASSERT_EQ(fs.identity(joinPath(dir.path(), hidden), step.expected), FsError::None);
  }
  record.steps.push_back(step);

  restoreAsideEntries(fs, record);

  EXPECT_EQ(entryExists(dir.native(toUtf8(name))), c.comesBack);
  EXPECT_EQ(entryExists(dir.native(toUtf8(hidden))), !c.comesBack);
  // What came back is known again as the entry its step expects.
  EXPECT_EQ(probeRecord(fs, record), 0u);
}

std::string caseName(const ::testing::TestParamInfo<AsideCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, AsideEntries, ::testing::ValuesIn(kAsideCases), caseName);

}  // namespace
}  // namespace kavrin::testing
