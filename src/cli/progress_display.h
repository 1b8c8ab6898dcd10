#pragma once
// The progress of a long operation on standard error: a bar on a terminal
// (count, rate, time left), redrawn in place and cleared at the end; plain
// lines a few seconds apart anywhere else (a log, a pipe). Nothing at all
// for work that ends within a moment.

#include <chrono>
#include <cstdint>
#include <string>

namespace kavrin::cli {

class ProgressDisplay {
 public:
  // columns: the terminal's width, 0 when standard error is no terminal.
  ProgressDisplay(bool terminal, int columns);
  ~ProgressDisplay();

  // A new piece of work of total steps ("renaming", rows).
  void begin(std::string label, std::int64_t total);
  // The steps done so far; cheap when nothing is to be drawn.
  void show(std::int64_t position);
  // Clears the bar; the next messages start on a clean line.
  void end();

 private:
  using Clock = std::chrono::steady_clock;
  std::string line(std::int64_t position, double seconds) const;

  bool terminal_;
  int columns_;
  bool active_ = false;
  bool drawn_ = false;
  std::string label_;
  std::int64_t total_ = 0;
  Clock::time_point started_;
  Clock::time_point lastShown_;
};

}  // namespace kavrin::cli
