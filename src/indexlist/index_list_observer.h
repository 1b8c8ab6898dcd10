#pragma once
// What an IndexList tells its views. Changes of rows come as about-to/done
// pairs, so a Qt model can map each onto its begin/end calls one to one.
// Rows are given as inclusive ranges first..last. Every call is made on the
// window thread, from inside the edit; an observer must not edit the list
// between an about-to call and its done call.

#include <cstddef>
#include <span>

namespace kavrin {

class IndexListObserver {
 public:
  virtual ~IndexListObserver() = default;

  virtual void rowsAboutToBeInserted(std::size_t /*first*/, std::size_t /*last*/) {}
  virtual void rowsInserted(std::size_t /*first*/, std::size_t /*last*/) {}
  virtual void rowsAboutToBeRemoved(std::size_t /*first*/, std::size_t /*last*/) {}
  virtual void rowsRemoved(std::size_t /*first*/, std::size_t /*last*/) {}

  // Texts or flags of the rows changed; their positions did not.
  virtual void rowsChanged(std::size_t /*first*/, std::size_t /*last*/) {}

  // The same rows in a new order: newRowOf[old] is the position now held by
  // the row that was at old. The row count stays. Flags the reorder changes
  // are reported by rowsChanged afterwards.
  virtual void rowsAboutToBeReordered() {}
  virtual void rowsReordered(std::span<const std::size_t> /*newRowOf*/) {}

  // Everything may have changed, the row count included (clearing, removing
  // rows that lie apart).
  virtual void aboutToReset() {}
  virtual void reset() {}

  virtual void undoAvailabilityChanged(bool /*available*/) {}

  // A move asks the view to scroll by this many rows (negative: upward),
  // whether or not any row moved.
  virtual void scrollRequested(std::ptrdiff_t /*rows*/) {}
};

}  // namespace kavrin
