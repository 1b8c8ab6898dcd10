#pragma once
// Counts an operation's steps on the worker thread and hands the position to
// show() no more often than the screen can show, so a rename of 100,000 rows
// costs a few hundred calls to whoever shows it, not 100,000. show() runs on
// the worker thread; the caller takes it to its own thread when it must.

#include <chrono>
#include <functional>

namespace kavrin {

class ProgressReporter {
 public:
  explicit ProgressReporter(std::function<void(int position)> show);
  ~ProgressReporter();  // shows the last position

  void step(int steps = 1);
  // Shows the position now.
  void flush();
  int position() const { return position_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{30};

  std::function<void(int)> show_;
  int position_ = 0;
  int shown_ = 0;
  int sinceClockRead_ = 0;
  Clock::time_point lastShown_;
};

}  // namespace kavrin
