#include "operations/progress_reporter.h"

#include "platform/window_kit.h"

namespace kavrin {

ProgressReporter::ProgressReporter(WindowKit& kit, int control)
    : kit_(kit), control_(control), lastShown_(Clock::now()) {}

ProgressReporter::~ProgressReporter() { flush(); }

void ProgressReporter::step(int steps) {
  position_ += steps;
  // Reading the clock is far cheaper than a call onto the window thread;
  // still, look at it only every 64 steps.
  if ((sinceClockRead_ += steps) < 64) return;
  sinceClockRead_ = 0;
  if (Clock::now() - lastShown_ >= kInterval) flush();
}

void ProgressReporter::flush() {
  if (shown_ == position_) return;
  const int position = position_;
  kit_.callOnWindowThread([&] { kit_.setProgressPosition(control_, position); });
  shown_ = position;
  lastShown_ = Clock::now();
}

}  // namespace kavrin
