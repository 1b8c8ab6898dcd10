// Renaming a list in a safe order on real files: chains given in any order,
// swaps, rotations and longer cycles, rows held from outside, changes of
// case. Each list is checked after the rename and after its undo; every
// file ends under exactly one name, and no temporary is left.

#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "operations/operation_plans.h"
#include "operations/progress_reporter.h"
#include "operations/recorded_operation.h"
#include "operations/safe_order.h"
#include "operations/step_runner.h"
#include "operations/target_classifier.h"
#include "platform/path.h"
#include "platform/path_steps_file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

using Folder = FolderContents;  // name -> contents

struct Move {
  std::string from;
  std::string to;
};

struct SafeCase {
  const char* name;
  std::vector<std::string> files;  // each holds its own name
  std::vector<Move> rows;          // in list order
  std::vector<std::size_t> failing;  // rows (from 0) that stay as they were
  std::size_t heldByRows;          // rows the classifier finds held only by other rows
};

void PrintTo(const SafeCase& c, std::ostream* out) { *out << c.name; }

std::string numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "IMG%02d.jpg", i);
  return name;
}

SafeCase reversed(int count) {
  SafeCase c{"Reverse40", {}, {}, {}, 0};
  for (int i = 1; i <= count; ++i) {
    c.files.push_back(numbered(i));
    c.rows.push_back({numbered(count + 1 - i), numbered(i)});
  }
  c.heldByRows = static_cast<std::size_t>(count);
  return c;
}

SafeCase rotated(int count) {
  SafeCase c{"RotateByOne", {}, {}, {}, 0};
  // IMG40 moved to the top, then IMG01..IMG39: "IMG/i" again.
  for (int i = 1; i <= count; ++i) c.files.push_back(numbered(i));
  c.rows.push_back({numbered(count), numbered(1)});
  for (int i = 1; i < count; ++i) c.rows.push_back({numbered(i), numbered(i + 1)});
  c.heldByRows = static_cast<std::size_t>(count);
  return c;
}

const std::vector<SafeCase>& safeCases() {
  static const std::vector<SafeCase> cases = {
      reversed(40),
      rotated(40),
      {"Swaps", {"a", "b", "c", "d"}, {{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "c"}}, {}, 4},
      {"CycleOfThree", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {}, 3},
      {"ChainInTheWrongOrder", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "d"}}, {}, 2},
      // The outside row fails, the rest go through.
      {"CycleAndAnOutsideConflict",
       {"a", "b", "c", "x", "y"},
       {{"a", "b"}, {"x", "y"}, {"b", "c"}, {"c", "a"}},
       {1},
       3},
      // A chain that ends at a row held from outside cannot move at all.
      {"ChainBehindAnOutsideConflict", {"p", "q", "z"}, {{"p", "q"}, {"q", "z"}}, {0, 1}, 0},
      // Two rows want the name another row frees: the first in the list has it.
      {"TwoRowsWantOneName", {"a", "b", "c"}, {{"a", "c"}, {"b", "c"}, {"c", "d"}}, {1}, 1},
      {"CaseOnly",
       {"img01.JPG", "img02.JPG", "IMG03.JPG"},
       {{"img01.JPG", "IMG01.JPG"}, {"img02.JPG", "IMG03.JPG"}, {"IMG03.JPG", "img02.JPG"}},
       {},
       2},
      {"AlreadyNamed", {"a", "b"}, {{"a", "a"}, {"b", "c"}}, {}, 0},
  };
  return cases;
}

int rowsIn(const OperationRecord& plan) {
  std::set<std::uint32_t> rows;
  for (const Step& step : plan.steps) rows.insert(step.row);
  return static_cast<int>(rows.size());
}

class SafeOrder : public ::testing::TestWithParam<SafeCase> {
 protected:
  SafeOrder() : records(state.path()) {}

  std::vector<RowPaths> rowsOf(const SafeCase& c) const {
    std::vector<RowPaths> rows;
    for (const Move& move : c.rows) rows.push_back({work.path(move.from), fromNative(move.to)});
    return rows;
  }

  // The folder as it should be once every row but the failing ones is done.
  static Folder expectedAfter(const SafeCase& c, const Folder& before) {
    Folder after = before;
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      if (std::find(c.failing.begin(), c.failing.end(), r) == c.failing.end()) after.erase(c.rows[r].from);
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      if (std::find(c.failing.begin(), c.failing.end(), r) == c.failing.end())
        after[c.rows[r].to] = before.at(c.rows[r].from);
    return after;
  }

  TempFolder work;
  TempFolder state;
  PosixFileSystem fs;
  PosixRecordStore records;
  std::atomic<bool> cancel{false};
};

TEST_P(SafeOrder, RenamesTheWholeListAndTheUndoTakesItBack) {
  const SafeCase& c = GetParam();
  for (const std::string& file : c.files) writeFile(work.native(file), file);
  const Folder before = contentsOf(work.native());
  const std::vector<RowPaths> rows = rowsOf(c);

  const PassTargets pass = classifyTargets(fs, rows);
  EXPECT_EQ(rowsHeldByRows(pass), c.heldByRows);

  // The progress counts each row of a plan once, also a row that a cycle
  // parks at a temporary name and takes on later.
  const OperationRecord plan = planSafeRename(pass, rows, false);
  ProgressReporter progress([](int) {});
  const RecordedOutcome done = runRecorded(fs, records, plan, false, cancel, &progress);
  ASSERT_EQ(done.answer, OperationAnswer::Done) << toNative(done.message);
  EXPECT_EQ(progress.position(), rowsIn(plan));
  std::vector<std::size_t> failed;
  for (const RowFailure& failure : done.failures) failed.push_back(failure.row);
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, c.failing);
  EXPECT_EQ(contentsOf(work.native()), expectedAfter(c, before));

  const OperationRecord undo = planUndo(*done.record);
  ProgressReporter undoProgress([](int) {});
  const RecordedOutcome undone = runRecorded(fs, records, undo, true, cancel, &undoProgress);
  EXPECT_EQ(undone.answer, OperationAnswer::Done);
  EXPECT_EQ(undoProgress.position(), rowsIn(undo));
  EXPECT_TRUE(undone.failures.empty());
  EXPECT_EQ(contentsOf(work.native()), before);
}

std::string safeName(const ::testing::TestParamInfo<SafeCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Lists, SafeOrder, ::testing::ValuesIn(safeCases()), safeName);

// A second link to a row's file under an unrelated name is not freed when
// that row moves: the row that wants the link's name is held from outside.
TEST(TargetClassifier, SecondLinkToARowsFileIsHeldFromOutside) {
  TempFolder work;
  PosixFileSystem fs;
  writeFile(work.native("a"), "a");
  writeFile(work.native("q"), "q");
  ASSERT_EQ(::link(work.native("a").c_str(), work.native("link").c_str()), 0);
  const PassTargets pass = classifyTargets(fs, {{work.path("a"), u"z"}, {work.path("q"), u"link"}});
  EXPECT_EQ(pass.classes[0].holder, TargetHolder::Free);
  EXPECT_EQ(pass.classes[1].holder, TargetHolder::Outside);
  EXPECT_EQ(rowsHeldByRows(pass), 0u);
}

// The real file system, with the user's cancel pressed right after the
// first rename it does.
class CancelAfterFirstMove : public PathStepsFileSystem {
 public:
  explicit CancelAfterFirstMove(std::atomic<bool>& cancel) : cancel_(cancel) {}
  FsError moveNoReplace(TextView from, TextView to) override {
    const FsError error = PosixFileSystem::moveNoReplace(from, to);
    cancel_ = true;
    return error;
  }

 private:
  std::atomic<bool>& cancel_;
};

// A cycle's steps follow each other through one temporary in the rows'
// folder, and a cancel that comes while an entry waits at the temporary is
// taken only once the cycle is closed.
TEST(SafeOrderSteps, CancelWaitsUntilTheCycleIsClosed) {
  TempFolder work;
  TempFolder state;
  std::atomic<bool> cancel{false};
  CancelAfterFirstMove fs(cancel);
  PosixRecordStore records(state.path());
  for (const char* name : {"a", "b", "c", "x"}) writeFile(work.native(name), name);
  const std::vector<RowPaths> rows = {
      {work.path("a"), u"b"}, {work.path("b"), u"c"}, {work.path("c"), u"a"}, {work.path("x"), u"y"}};
  const OperationRecord plan = planSafeRename(fs, rows, false);
  ASSERT_EQ(plan.steps.size(), 5u);
  EXPECT_TRUE(isTemporaryName(plan.steps[0].to));
  EXPECT_EQ(folderPrefix(plan.steps[0].to), work.path() + u"/");
  EXPECT_EQ(plan.steps[3].from, plan.steps[0].to);
  EXPECT_EQ(plan.steps[3].row, plan.steps[0].row);
  EXPECT_TRUE(recordIsSound(plan));

  const RecordedOutcome done = runRecorded(fs, records, plan, false, cancel, nullptr);
  EXPECT_EQ(done.answer, OperationAnswer::Cancelled);
  EXPECT_EQ(contentsOf(work.native()), (Folder{{"a", "c"}, {"b", "a"}, {"c", "b"}, {"x", "x"}}));
  EXPECT_EQ(done.rowsTried, 3);
}

// A hop on from a temporary that fails (its new name was taken from
// outside meanwhile) leaves no file at the temporary: the file goes back to
// its old name when that is free, else to a visible name that says what it
// is, and the outcome names it.
TEST(SafeOrderSteps, AFailedHopFromATemporaryLeavesNoHiddenFile) {
  struct Case {
    const char* name;
    bool oldNameTaken;  // another row moved onto it meanwhile
    Folder after;
  };
  const Case cases[] = {
      {"BackToItsOldName", false, {{"a", "a"}, {"b", "b"}}},
      {"ToAVisibleName", true, {{"a", "x"}, {"a (left by Kavrin)", "a"}, {"b", "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder work;
    TempFolder state;
    std::atomic<bool> cancel{false};
    PosixFileSystem fs;
    PosixRecordStore records(state.path());
    for (const char* name : {"a", "b", "x"}) writeFile(work.native(name), name);
    OperationRecord plan;
    plan.id = newRecordId();
    plan.rows = 2;
    const auto move = [&](std::uint32_t row, const Text& from, const Text& to) {
      Step& step = plan.steps.emplace_back();
      step.row = row;
      step.from = from;
      step.to = to;
      fs.identity(from, step.expected);
    };
    const Text temporary = temporaryFor(work.path("a"), temporaryTag(plan), 0);
    move(0, work.path("a"), temporary);
    if (c.oldNameTaken) move(1, work.path("x"), work.path("a"));
    move(0, temporary, work.path("b"));  // b stands from outside: this hop fails

    const RecordedOutcome done = runRecorded(fs, records, plan, false, cancel, nullptr);
    ASSERT_EQ(done.unparked.size(), 1u);
    EXPECT_EQ(done.unparked[0].from, temporary);
    EXPECT_NE(done.message.find(temporary), Text::npos) << toUtf8(done.message);
    Folder after = c.after;
    if (!c.oldNameTaken) after["x"] = "x";
    EXPECT_EQ(contentsOf(work.native()), after);
  }
}

}  // namespace
}  // namespace kavrin::testing
