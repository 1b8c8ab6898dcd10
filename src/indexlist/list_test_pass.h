#pragma once
// The test pass run over the whole index list, with one notification of its
// views for all the rows it wrote.

#include <atomic>

#include "indexlist/index_list.h"
#include "naming/test_pass.h"

namespace kavrin {

TestPassOutcome runTestPass(IndexList& list, const FileSystem& fs, const TestPassPlan& plan,
                            const std::atomic<bool>& cancel);

}  // namespace kavrin
