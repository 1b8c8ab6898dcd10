#pragma once
// How long the operation records are kept. After an operation the oldest
// sealed records go, beyond a count and beyond an age; an open record
// (running, or waiting for recovery) and the record the window can still
// undo are never pruned.
//
// The limits are settings of the store's key: "HistoryKeep" (how many
// records, 0 for no limit) and "HistoryKeepDays" (0 for no limit), both
// numbers; a missing or unreadable value takes its default.

#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace kavrin {

class RecordStore;
class SettingsKey;

inline constexpr TextView kHistoryKeepName = u"HistoryKeep";
inline constexpr TextView kHistoryKeepDaysName = u"HistoryKeepDays";

struct HistoryLimits {
  std::uint32_t keep = 200;     // records; the history window shows at least the last 50
  std::uint32_t keepDays = 90;  // days
};

// The limits stored in key (null: the defaults).
HistoryLimits historyLimits(const SettingsKey* key);

// The time an id was given, in nanoseconds since the epoch, read from the
// id itself ("20261213-210304-123456-..."); nothing when it is not one of ours.
bool recordIdTime(TextView id, std::int64_t& ns);

// Deletes the sealed records beyond the limits, as of nowNs; spare is kept
// whatever its age or place. Answers how many were deleted.
std::size_t pruneHistory(RecordStore& store, const HistoryLimits& limits, std::int64_t nowNs, TextView spare);

}  // namespace kavrin
