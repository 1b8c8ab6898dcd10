#pragma once
// A window kit without a window system. Message boxes take answers given in
// advance (OK or the default answer when none is left) and every message and
// balloon is recorded. Controls are plain records by number.
//
// The thread that creates the kit is its window thread. callOnWindowThread()
// from any other thread queues the closure and waits until the window thread
// runs it inside serveUntil() or pump().

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window_kit.h"

namespace kavrin::testing {

struct RecordedMessage {
  Text text;
  Text caption;
  MessageIcon icon;
  MessageButtons buttons;
};

struct RecordedBalloon {
  int control;
  BalloonIcon icon;
  Text title;
  Text text;
  BalloonHandle handle;
};

struct FakeControl {
  Text text;
  bool checked = false;
  bool enabled = true;
  bool failWrites = false;  // setControlText() answers failure
  int caretStart = 0;
  int caretEnd = 0;
  int progressMaximum = 0;
  int progressPosition = 0;
  bool redraw = true;
};

class ScriptedWindowKit : public WindowKit {
 public:
  ScriptedWindowKit();

  // The next message box that offers this answer gives it; boxes before it
  // that do not offer it (an Ok box before a question) take their default,
  // as a user could not give them this answer either.
  void answerNext(MessageAnswer answer);
  // The next popup menu answers this command (0: none chosen).
  void chooseNextMenuItem(int command) { menuAnswers_.push_back(command); }
  // The next file dialog or folder chooser answers this path (nothing:
  // the user cancelled). Without an answer given, dialogs are cancelled.
  void chooseNextPath(std::optional<Text> path) { pathAnswers_.push_back(std::move(path)); }

  MessageAnswer messageBox(TextView text, TextView caption, MessageIcon icon,
                           MessageButtons buttons) override;
  std::optional<Text> controlText(int control) override;
  bool setControlText(int control, TextView text) override;
  bool isChecked(int control) override;
  void setChecked(int control, bool checked) override;
  bool isEnabled(int control) override;
  void setEnabled(int control, bool enabled) override;
  void setCaret(int control, int start, int end) override;
  void setFocus(int control) override;
  int focusedControl() override { return focused > 0 ? focused : kMainWindow; }
  void beep() override;
  void setWaitCursor(bool waiting) override;
  void setProgressRange(int control, int maximum) override;
  void setProgressPosition(int control, int position) override;
  void setRedraw(int control, bool redraw) override;
  BalloonHandle showBalloon(int control, BalloonIcon icon, TextView title, TextView text) override;
  void closeBalloon(BalloonHandle balloon) override;
  int popupMenu(const std::vector<MenuItem>& items, MenuPlace place, int control) override;
  std::optional<Text> chooseFile(const FileDialogSpec& spec) override;
  std::optional<Text> chooseFolder(TextView title, TextView startFolder) override;
  void setAlwaysOnTop(bool onTop) override { alwaysOnTop = onTop; }
  void callOnWindowThread(const std::function<void()>& work) override;
  void serveUntil(const std::function<bool()>& done) override;

  // Runs the calls queued so far (window thread only).
  void pump();

  FakeControl& control(int number) { return controls_[number]; }
  std::vector<RecordedMessage> messages;
  // Runs while a message box is shown, before it is answered: what another
  // program does while the user reads the question.
  std::function<void(const RecordedMessage&)> whileAsking;
  std::vector<RecordedBalloon> balloons;
  BalloonHandle openBalloon = 0;  // the one balloon on screen, 0 when none
  int beeps = 0;
  int focused = -1;
  bool waitCursor = false;
  bool alwaysOnTop = false;
  // Every popup menu shown (its items and place) and every file dialog.
  struct RecordedMenu {
    std::vector<MenuItem> items;
    MenuPlace place;
    int control;
  };
  std::vector<RecordedMenu> menus;
  std::vector<FileDialogSpec> fileDialogs;
  std::vector<Text> folderChooserTitles;
  std::vector<Text> folderChooserStarts;

 private:
  bool onWindowThread() const { return std::this_thread::get_id() == windowThread_; }

  std::thread::id windowThread_;
  std::deque<MessageAnswer> answers_;
  std::deque<int> menuAnswers_;
  std::deque<std::optional<Text>> pathAnswers_;
  std::optional<Text> nextPath();
  std::map<int, FakeControl> controls_;
  int nextBalloon_ = 1;

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>*> queue_;
};

}  // namespace kavrin::testing
