#pragma once
// Where the selected rows land when the user moves them up or down by a
// step. Defined by a walk that re-creates the selected rows one at a time
// (IndexList::moveRow); these functions give the same final positions in one
// pass, so a move costs linear time however many rows are selected.
//
// selected: positions of the selected rows, ascending. The answer holds the
// target of each, in the same order (ascending too: selected rows never
// change their order among themselves).

#include <cstddef>
#include <vector>

namespace kavrin {

// Each row moves up by step; when the first one would pass the top, it lands
// at 0 and the others keep their distance to it.
std::vector<std::size_t> upwardTargets(const std::vector<std::size_t>& selected, std::size_t step);

// Each row moves down by step; rows that would pass the bottom, or the rows
// already stacked there, are stacked at the bottom in their order.
std::vector<std::size_t> downwardTargets(const std::vector<std::size_t>& selected,
                                         std::size_t count, std::size_t step);

// The new order of count rows (result[newPosition] = old position): the
// selected rows at their targets, every other row in its old order in the
// positions left free.
std::vector<std::size_t> orderWithRowsAt(std::size_t count, const std::vector<std::size_t>& selected,
                                         const std::vector<std::size_t>& targets);

}  // namespace kavrin
