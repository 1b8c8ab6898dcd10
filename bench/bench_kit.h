#pragma once
// A window kit without a window for the benchmarks: control texts are kept
// (the test pass reads the template fields from them), message boxes answer
// OK or Yes, everything else does nothing. The thread that creates the kit is
// its window thread; callOnWindowThread() from the worker queues the closure
// and waits until serveUntil() runs it, as a real window's event loop would.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/window_kit.h"

namespace kavrin::bench {

class HeadlessWindowKit : public WindowKit {
 public:
  MessageAnswer messageBox(TextView, TextView, MessageIcon, MessageButtons buttons) override {
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
  }
  std::optional<Text> controlText(int control) override { return texts_[control]; }
  bool setControlText(int control, TextView text) override {
    texts_[control] = Text(text);
    return true;
  }
  bool isChecked(int) override { return false; }
  void setChecked(int, bool) override {}
  bool isEnabled(int) override { return true; }
  void setEnabled(int, bool) override {}
  void setCaret(int, int, int) override {}
  void setFocus(int) override {}
  void beep() override {}
  void setWaitCursor(bool) override {}
  void setProgressRange(int, int) override {}
  void setProgressPosition(int, int) override {}
  void setRedraw(int, bool) override {}
  BalloonHandle showBalloon(int, BalloonIcon, TextView, TextView) override { return 0; }
  void closeBalloon(BalloonHandle) override {}
  int popupMenu(const std::vector<MenuItem>&, MenuPlace, int) override { return 0; }
  std::optional<Text> chooseFile(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<Text> chooseFolder(TextView, TextView) override { return std::nullopt; }
  void setAlwaysOnTop(bool) override {}

  void callOnWindowThread(const std::function<void()>& work) override {
    if (std::this_thread::get_id() == windowThread_) {
      work();
      return;
    }
    bool done = false;
    const std::function<void()> wrapped = [&] {
      work();
      std::lock_guard lock(mutex_);
      done = true;
      posted_.notify_all();
    };
    std::unique_lock lock(mutex_);
    queue_.push_back(&wrapped);
    posted_.notify_all();
    posted_.wait(lock, [&] { return done; });
  }

  // A posted call wakes the wait at once; only the worker's end is seen by
  // polling done(), often enough to add little real time and seldom enough
  // to add little processor time.
  void serveUntil(const std::function<bool()>& done) override {
    for (;;) {
      pump();
      if (done()) return;
      std::unique_lock lock(mutex_);
      posted_.wait_for(lock, std::chrono::milliseconds(2), [&] { return !queue_.empty(); });
    }
  }

 private:
  void pump() {
    for (;;) {
      const std::function<void()>* next = nullptr;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;
        next = queue_.front();
        queue_.pop_front();
      }
      (*next)();
    }
  }

  std::thread::id windowThread_ = std::this_thread::get_id();
  std::map<int, Text> texts_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<const std::function<void()>*> queue_;
};

}  // namespace kavrin::bench
