/*
 * Finds entries that the record shows moved to a temporary name but never moved on, and moves each
 * one to a visible name without replacing anything. Moves that start at a temporary are indexed by
 * their source path, so each done move to a temporary can find the hop that should have followed
 * it. Step states are then set to match where each entry ended up.
 */
#include "operations/unparking.h"

#include <unordered_map>

#include "operations/step_runner.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

constexpr TextView kLeftTag = u" (left by Kavrin)";
constexpr int kNumberedNames = 100;

// The first move after step i that starts where step i ended.
std::size_t hopOn(const OperationRecord& record, std::size_t i,
                  const std::unordered_multimap<Text, std::size_t>& byFrom) {
  // The step count means no hop. Of several moves from the same temporary, the earliest one after
  // i wins: candidates 2, 5 and 9 with i = 4 give 5.
  std::size_t best = record.steps.size();
  const auto [first, last] = byFrom.equal_range(pathKey(record.steps[i].to));
  for (auto it = first; it != last; ++it)
    if (it->second > i && it->second < best) best = it->second;
  return best;
}

// "name (left by Kavrin)", "name (left by Kavrin) 2", ... in its folder.
Text visibleName(TextView old, int number) {
  Text name(old);
  name += kLeftTag;
  // Number 1 gives the bare tag, so the second try reads "a.txt (left by Kavrin) 2".
  if (number > 1) {
    name += u' ';
    name += fromInt(number);
  }
  return name;
}

}  // namespace

std::vector<Unparked> unpark(FileSystem& fs, OperationRecord& record) {
  std::vector<Unparked> unparked;
  std::unordered_multimap<Text, std::size_t> byFrom;
  for (std::size_t i = 0; i < record.steps.size(); ++i)
    if (record.steps[i].kind == StepKind::Move && isTemporaryName(record.steps[i].from))
      byFrom.emplace(pathKey(record.steps[i].from), i);
  if (byFrom.empty()) return unparked;  // nothing ever went through a temporary
  for (std::size_t i = 0; i < record.steps.size(); ++i) {
    Step& there = record.steps[i];
    if (there.kind != StepKind::Move || there.state != StepState::Done || !isTemporaryName(there.to)) continue;
    const std::size_t on = hopOn(record, i, byFrom);
    // A done hop on means the entry has already left; a pending or failed one leaves it parked.
    if (on < record.steps.size() && record.steps[on].state == StepState::Done) continue;
    FileIdentity now;
    // Only an entry still found at the temporary is moved or reported.
    if (fs.identity(there.to, now) != FsError::None || !now.exists()) continue;
    Unparked entry{there.to, {}};
    // First choice is where the hop on would have taken it, and that step is marked done.
    if (on < record.steps.size() && fs.moveNoReplace(there.to, record.steps[on].to) == FsError::None) {
      entry.to = record.steps[on].to;
      record.steps[on].state = StepState::Done;
      record.steps[on].error = FsError::None;
    } else if (fs.moveNoReplace(there.to, there.from) == FsError::None) {
      entry.to = there.from;
      there.state = StepState::Pending;
    } else {
      const Text folder = folderPrefix(there.from);
      // As a last resort, numbered names are tried in the old folder; entry.to stays empty if all
      // of them are taken.
      for (int number = 1; number <= kNumberedNames && entry.to.empty(); ++number) {
        const Text name = folder + visibleName(nameView(there.from), number);
        if (fs.moveNoReplace(there.to, name) == FsError::None) entry.to = name;
      }
    }
    unparked.push_back(std::move(entry));
  }
  return unparked;
}

Text unparkedText(const std::vector<Unparked>& unparked) {
  if (unparked.empty()) return {};
  Text text = unparked.size() == 1 ? Text(u"1 entry stood at a hidden temporary name:")
                                   : fromInt(static_cast<std::int64_t>(unparked.size())) +
                                         u" entries stood at hidden temporary names:";
  for (const Unparked& entry : unparked) {
    text += u"\n" + entry.from;
    text += entry.to.empty() ? Text(u" could not be moved to a visible name; it is still there")
                             : u" is now " + entry.to;
  }
  return text;
}

}  // namespace kavrin
