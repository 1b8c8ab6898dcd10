/*
 * Runs the test pass on the list's rows within one editResultColumns call, with the revision read
 * before that edit began.
 */
#include "indexlist/list_test_pass.h"

namespace kavrin {

TestPassOutcome runTestPass(IndexList& list, const FileSystem& fs, const TestPassPlan& plan,
                            const std::atomic<bool>& cancel) {
  TestPassOutcome outcome;
  const std::uint64_t revision = list.revision();
  list.editResultColumns(
      [&](std::span<IndexItem> rows) { outcome = runTestPass(rows, revision, fs, plan, cancel); });
  return outcome;
}

}  // namespace kavrin
