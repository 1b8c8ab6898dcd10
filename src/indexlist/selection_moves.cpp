#include "indexlist/selection_moves.h"

#include <algorithm>
#include <limits>

namespace kavrin {

// Moving a row up never shifts the rows below it, so walking from the top
// each row's target is final. The walk clamps the first row at 0 and then
// measures the later rows from it: all rows shift by the same distance,
// which is the step or the first row's position, whichever is smaller.
std::vector<std::size_t> upwardTargets(const std::vector<std::size_t>& selected, std::size_t step) {
  std::vector<std::size_t> targets;
  if (selected.empty()) return targets;
  const std::size_t shift = std::min(step, selected.front());
  targets.reserve(selected.size());
  for (std::size_t row : selected) targets.push_back(row - shift);
  return targets;
}

// Walking from the bottom: a row that fits above the stack moves by the step
// (and then so does every row above it); otherwise it joins the stack.
std::vector<std::size_t> downwardTargets(const std::vector<std::size_t>& selected,
                                         std::size_t count, std::size_t step) {
  std::vector<std::size_t> targets(selected.size());
  std::size_t floor = count - 1;
  for (std::size_t k = selected.size(); k-- > 0;) {
    const std::size_t row = selected[k];
    if (step <= floor - row) {  // row + step <= floor, without overflow
      targets[k] = row + step;
    } else {
      targets[k] = floor;
      --floor;
    }
  }
  return targets;
}

std::vector<std::size_t> orderWithRowsAt(std::size_t count, const std::vector<std::size_t>& selected,
                                         const std::vector<std::size_t>& targets) {
  constexpr std::size_t kFree = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> order(count, kFree);
  std::vector<bool> moved(count, false);
  for (std::size_t k = 0; k < selected.size(); ++k) {
    order[targets[k]] = selected[k];
    moved[selected[k]] = true;
  }
  std::size_t next = 0;  // the next row that stays in the old order
  for (std::size_t& slot : order) {
    if (slot != kFree) continue;
    while (moved[next]) ++next;
    slot = next++;
  }
  return order;
}

}  // namespace kavrin
