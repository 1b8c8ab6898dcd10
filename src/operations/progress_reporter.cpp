#include "operations/progress_reporter.h"

#include <utility>

namespace kavrin {

ProgressReporter::ProgressReporter(std::function<void(int position)> show)
    : show_(std::move(show)), lastShown_(Clock::now()) {}

ProgressReporter::~ProgressReporter() { flush(); }

void ProgressReporter::step(int steps) {
  position_ += steps;
  // Reading the clock is far cheaper than a call onto another thread;
  // still, look at it only every 64 steps.
  if ((sinceClockRead_ += steps) < 64) return;
  sinceClockRead_ = 0;
  if (Clock::now() - lastShown_ >= kInterval) flush();
}

void ProgressReporter::flush() {
  if (shown_ == position_) return;
  show_(position_);
  shown_ = position_;
  lastShown_ = Clock::now();
}

}  // namespace kavrin
