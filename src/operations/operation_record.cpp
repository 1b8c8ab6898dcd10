/*
 * Gives records two helpers: a check for any done step, and a new record id built from the current
 * UTC time and a random number.
 */
#include "operations/operation_record.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace kavrin {

bool hasDoneSteps(const OperationRecord& record) {
  for (const Step& step : record.steps)
    if (step.state == StepState::Done) return true;
  return false;
}

Text newRecordId() {
  using namespace std::chrono;
  const auto now = time_point_cast<microseconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  std::random_device random;
  char buffer[64];
  // Zero-padded fields (8 date digits, 6 time, 6 microseconds, 8 hex) make every id 31 characters
  // long, so ids sort as text in time order.
  std::snprintf(buffer, sizeof buffer, "%04d%02u%02u-%02d%02d%02d-%06lld-%08x", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<long long>(time.subseconds().count()),
                static_cast<unsigned>(random()));
  return fromUtf8(buffer);
}

}  // namespace kavrin
