#include "ui/worker.h"

#include <utility>

namespace kavrin {

Worker::~Worker() { joinEnded(); }

void Worker::joinEnded() {
  // Only called once the routine has returned: the join cannot block on a
  // thread that waits for the window thread.
  if (thread_.joinable()) thread_.join();
}

void Worker::start(std::function<void()> routine) {
  joinEnded();
  running_.store(true, std::memory_order_release);
  thread_ = std::thread([this, work = std::move(routine)] {
    work();
    running_.store(false, std::memory_order_release);
  });
}

}  // namespace kavrin
