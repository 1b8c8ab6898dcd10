#pragma once
// The one worker thread. The window thread starts it and polls running();
// it never joins a thread that may still be waiting for the window thread.
//
// Threads: start(), running() and finishEnded() are called on the window
// thread; cancelRequested is written there and polled by the routine.

#include <atomic>
#include <functional>
#include <thread>

namespace kavrin {

class Worker {
 public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  // The owner waits (serving the window) until running() is false first.
  ~Worker();

  // True from start() until the routine has returned.
  bool running() const { return running_.load(std::memory_order_acquire); }

  // Starts routine on a new thread. The caller has checked running().
  void start(std::function<void()> routine);

  std::atomic<bool> cancelRequested{false};

 private:
  void joinEnded();

  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace kavrin
