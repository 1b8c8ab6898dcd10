#pragma once
// Advances the progress bar from the worker thread. Each step is counted
// here; the bar is updated through the window thread no more often than the
// screen can show, so a rename of 100,000 rows costs a few hundred calls to
// the window thread, not 100,000.

#include <chrono>

namespace kavrin {

class WindowKit;

class ProgressReporter {
 public:
  ProgressReporter(WindowKit& kit, int control);
  ~ProgressReporter();  // shows the last position

  void step(int steps = 1);
  // Shows the position now.
  void flush();
  int position() const { return position_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{30};

  WindowKit& kit_;
  int control_;
  int position_ = 0;
  int shown_ = 0;
  int sinceClockRead_ = 0;
  Clock::time_point lastShown_;
};

}  // namespace kavrin
