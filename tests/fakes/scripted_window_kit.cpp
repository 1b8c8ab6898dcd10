/*
 * Stands in for the window system in tests: message boxes, popup menus and file or folder choosers
 * record each call and take answers queued in advance, falling back to a default when none fits.
 * Controls live in a map keyed by number and are created with default values on first touch. Calls
 * from other threads reach the creating thread through a queue of closure pointers guarded by one
 * mutex and condition variable. The caller blocks until pump() or serveUntil(), running on the
 * window thread, has run its closure.
 */
#include "fakes/scripted_window_kit.h"

namespace kavrin::testing {

// The constructing thread becomes the window thread that callOnWindowThread() compares against.
ScriptedWindowKit::ScriptedWindowKit() : windowThread_(std::this_thread::get_id()) {}

void ScriptedWindowKit::answerNext(MessageAnswer answer) { answers_.push_back(answer); }

namespace {

// Whether a box with these buttons could give this answer; YesNoCancel takes every answer but Ok,
// and a value outside the switch gives false.
bool offers(MessageButtons buttons, MessageAnswer answer) {
  switch (buttons) {
    case MessageButtons::Ok: return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel: return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo: return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::YesNoCancel: return answer != MessageAnswer::Ok;
  }
  return false;
}

}  // namespace

MessageAnswer ScriptedWindowKit::messageBox(TextView text, TextView caption, MessageIcon icon,
                                            MessageButtons buttons) {
  messages.push_back({Text(text), Text(caption), icon, buttons});
  // whileAsking runs after the message is recorded and before any answer is chosen.
  if (whileAsking) whileAsking(messages.back());
  // Only the front answer is tried; if this box cannot give it, it stays queued. E.g. with [No]
  // queued, an Ok box returns Ok and leaves No for the next YesNo box.
  if (!answers_.empty() && offers(buttons, answers_.front())) {
    const MessageAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // Defaults: Ok for Ok and OkCancel boxes, Yes for the others.
  switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: return MessageAnswer::Ok;
    default: return MessageAnswer::Yes;
  }
}

// operator[] creates a default FakeControl for an unseen number, so an untouched control reads as
// empty text, unchecked and enabled, and this never returns nullopt.
std::optional<Text> ScriptedWindowKit::controlText(int number) { return controls_[number].text; }

bool ScriptedWindowKit::setControlText(int number, TextView text) {
  FakeControl& c = controls_[number];
  if (c.failWrites) return false;
  c.text = Text(text);
  return true;
}

bool ScriptedWindowKit::isChecked(int number) { return controls_[number].checked; }
void ScriptedWindowKit::setChecked(int number, bool checked) { controls_[number].checked = checked; }
bool ScriptedWindowKit::isEnabled(int number) { return controls_[number].enabled; }
void ScriptedWindowKit::setEnabled(int number, bool enabled) { controls_[number].enabled = enabled; }

void ScriptedWindowKit::setCaret(int number, int start, int end) {
  controls_[number].caretStart = start;
  controls_[number].caretEnd = end;
}

void ScriptedWindowKit::setFocus(int number) { focused = number; }
void ScriptedWindowKit::beep() { ++beeps; }
void ScriptedWindowKit::setWaitCursor(bool waiting) { waitCursor = waiting; }
void ScriptedWindowKit::setProgressRange(int number, int maximum) { controls_[number].progressMaximum = maximum; }
void ScriptedWindowKit::setProgressPosition(int number, int position) { controls_[number].progressPosition = position; }
void ScriptedWindowKit::setRedraw(int number, bool redraw) { controls_[number].redraw = redraw; }

BalloonHandle ScriptedWindowKit::showBalloon(int number, BalloonIcon icon, TextView title, TextView text) {
  // Handles start at 1 and only grow, so 0 stays free to mean no balloon; each new balloon
  // replaces openBalloon.
  openBalloon = nextBalloon_++;
  balloons.push_back({number, icon, Text(title), Text(text), openBalloon});
  return openBalloon;
}

void ScriptedWindowKit::closeBalloon(BalloonHandle balloon) {
  // Closing an older handle, or 0, leaves the current balloon open.
  if (balloon != 0 && balloon == openBalloon) openBalloon = 0;
}

int ScriptedWindowKit::popupMenu(const std::vector<MenuItem>& items, MenuPlace place, int control) {
  menus.push_back({items, place, control});
  if (menuAnswers_.empty()) return 0;
  const int command = menuAnswers_.front();
  menuAnswers_.pop_front();
  return command;
}

std::optional<Text> ScriptedWindowKit::nextPath() {
  if (pathAnswers_.empty()) return std::nullopt;
  // A queued nullopt is consumed like a path and reads as a cancel.
  std::optional<Text> path = std::move(pathAnswers_.front());
  pathAnswers_.pop_front();
  return path;
}

std::optional<Text> ScriptedWindowKit::chooseFile(const FileDialogSpec& spec) {
  fileDialogs.push_back(spec);
  return nextPath();
}

std::optional<Text> ScriptedWindowKit::chooseFolder(TextView title, TextView startFolder) {
  folderChooserTitles.emplace_back(title);
  folderChooserStarts.emplace_back(startFolder);
  return nextPath();
}

void ScriptedWindowKit::callOnWindowThread(const std::function<void()>& work) {
  // On the window thread the work runs at once; queueing it here would wait forever for a pump
  // only this thread can run.
  if (onWindowThread()) {
    work();
    return;
  }
  bool done = false;
  // The closure lives in this frame and its address is queued; that holds because this call does
  // not return until done is set under the mutex.
  std::function<void()> wrapped = [&] {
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

void ScriptedWindowKit::pump() {
  for (;;) {
    std::function<void()>* next = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      next = queue_.front();
      queue_.pop_front();
    }
    (*next)();
  }
}

void ScriptedWindowKit::serveUntil(const std::function<bool()>& done) {
  for (;;) {
    pump();
    if (done()) return;
    std::unique_lock lock(mutex_);
    // Waits at most 5 ms so done() is rechecked even when nothing is posted; a posted closure
    // wakes it early.
    posted_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !queue_.empty(); });
  }
}

}  // namespace kavrin::testing
