/*
 * Draws progress on standard error, throttled by time. begin starts a timed piece of work, and
 * show is called with each new position. show draws nothing until kMoment has passed, then draws
 * at most once per kRedraw on a terminal or once per kPlainLine elsewhere. line builds the text:
 * on a terminal, a bar of kBarCells cells that starts with a carriage return, is cut to the width
 * and ends by erasing the rest of the line; elsewhere, a prefixed line ending in a newline. end
 * erases a drawn terminal bar.
 */
#include "cli/progress_display.h"

#include <algorithm>
#include <cstdio>

#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

using namespace std::chrono_literals;

// Work shorter than this shows nothing.
constexpr auto kMoment = 700ms;
// How often a terminal's bar is redrawn, and a plain line written.
constexpr auto kRedraw = 100ms;
constexpr auto kPlainLine = 2s;
constexpr int kBarCells = 24;

// Rounds to the nearest second: 3725.4 becomes 3725, shown as "1:02:05"; 125 is shown as "2:05".
std::string clock(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char buffer[32];
  if (whole >= 3600)
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", whole / 60, whole % 60);
  return buffer;
}

}  // namespace

ProgressDisplay::ProgressDisplay(bool terminal, int columns) : terminal_(terminal), columns_(columns) {}

ProgressDisplay::~ProgressDisplay() { end(); }

void ProgressDisplay::begin(std::string label, std::int64_t total) {
  // Calling end first clears any bar left by the previous work before the new one starts.
  end();
  label_ = std::move(label);
  total_ = total;
  started_ = lastShown_ = Clock::now();
  active_ = true;
}

std::string ProgressDisplay::line(std::int64_t position, double seconds) const {
  // Rows per second since begin. When no time or no rows have passed the rate is 0, and only the
  // counts are shown.
  const double rate = seconds > 0 ? static_cast<double>(position) / seconds : 0;
  const std::int64_t left = std::max<std::int64_t>(total_ - position, 0);
  char counts[160];
  if (rate > 0)
    std::snprintf(counts, sizeof counts, "%lld of %lld rows, %.0f rows/s, %s left", static_cast<long long>(position),
                  static_cast<long long>(total_), rate, clock(static_cast<double>(left) / rate).c_str());
  else
    std::snprintf(counts, sizeof counts, "%lld of %lld rows", static_cast<long long>(position),
                  static_cast<long long>(total_));
  if (!terminal_) return "kavrin-cli: " + label_ + ": " + counts + "\n";
  // At 50 of 200 rows, 24*50/200 fills 6 cells. The position is capped at total, and a total of 0
  // gives an empty bar.
  const int filled = total_ > 0 ? static_cast<int>(kBarCells * std::min<std::int64_t>(position, total_) / total_) : 0;
  std::string text = label_ + " [" + std::string(filled, '#') + std::string(kBarCells - filled, '.') + "] " + counts;
  // Keeps the text one character short of the terminal's width; a width of 0 or 1 leaves it uncut.
  if (columns_ > 1 && text.size() >= static_cast<std::size_t>(columns_)) text.resize(columns_ - 1);
  return "\r" + text + "\033[K";
}

void ProgressDisplay::show(std::int64_t position) {
  if (!active_) return;
  const Clock::time_point now = Clock::now();
  // The first draw also waits until kMoment has passed since begin.
  if (now - started_ < kMoment || now - lastShown_ < (terminal_ ? kRedraw : kPlainLine)) return;
  lastShown_ = now;
  const std::string text = line(position, std::chrono::duration<double>(now - started_).count());
  terminal::writeText(terminal::StandardStream::Error, text);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressDisplay::end() {
  // Resetting active_ and drawn_ means a second end, such as the destructor's, erases nothing
  // more.
  if (active_ && drawn_ && terminal_) terminal::writeText(terminal::StandardStream::Error, "\r\033[K");
  std::fflush(stderr);
  active_ = drawn_ = false;
}

}  // namespace kavrin::cli
