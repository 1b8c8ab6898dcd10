/*
 * Reads the history limits from settings and removes old closed records by age, count or both. A
 * record's age comes from its id, read as a date and time.
 */
#include "operations/history_pruning.h"

#include <chrono>

#include "platform/record_store.h"
#include "platform/settings_store.h"

namespace kavrin {
namespace {

// Used to turn keepDays into a cutoff in nanoseconds.
constexpr std::int64_t kNsPerDay = 86'400'000'000'000;

// The number of `count` digits at text[at], or -1.
int digits(TextView text, std::size_t at, std::size_t count) {
  // Too short an id gives -1, so recordIdTime fails on it before it reads any character.
  if (text.size() < at + count) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!isAsciiDigit(text[i])) return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

}  // namespace

HistoryLimits historyLimits(const SettingsKey* key) {
  HistoryLimits limits;
  if (key == nullptr) return limits;
  if (const auto keep = key->readNumber(kHistoryKeepName)) limits.keep = *keep;
  if (const auto days = key->readNumber(kHistoryKeepDaysName)) limits.keepDays = *days;
  return limits;
}

bool recordIdTime(TextView id, std::int64_t& ns) {
  // YYYYMMDD-HHMMSS, in universal time as the ids are given.
  const int year = digits(id, 0, 4), month = digits(id, 4, 2), day = digits(id, 6, 2);
  const int hour = digits(id, 9, 2), minute = digits(id, 11, 2), second = digits(id, 13, 2);
  // Each digits call has already passed, so the id holds at least 15 units and id[8] is in range.
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || id[8] != u'-') return false;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // A second of 60 is let through, for a leap second.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return false;
  const auto at = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  ns = duration_cast<nanoseconds>(at.time_since_epoch()).count();
  return true;
}

std::size_t pruneHistory(RecordStore& store, const HistoryLimits& limits, std::int64_t nowNs, TextView spare) {
  // keepDays 0 sets no age limit: nothing is older than INT64_MIN.
  const std::int64_t oldest =
      limits.keepDays == 0 ? INT64_MIN : nowNs - static_cast<std::int64_t>(limits.keepDays) * kNsPerDay;
  std::size_t kept = 0;
  std::size_t removed = 0;
  for (const RecordName& name : store.list()) {  // newest first
    // Open records and the spared id are never removed and do not count toward keep.
    if (name.open || name.id == spare) continue;
    std::int64_t made = 0;
    // An id that is not a time is never too old, though the count limit can still remove it.
    const bool tooOld = recordIdTime(name.id, made) && made < oldest;
    // The list comes newest first, so with keep 2 and three closed records, only the third is
    // removed. A keep of 0 sets no count limit.
    const bool beyond = limits.keep != 0 && kept >= limits.keep;
    // A record whose removal fails counts as kept, which uses up one of the keep places.
    if ((tooOld || beyond) && store.remove(name.id)) {
      ++removed;
      continue;
    }
    ++kept;
  }
  return removed;
}

}  // namespace kavrin
