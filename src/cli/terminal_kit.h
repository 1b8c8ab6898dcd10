#pragma once
// The window kit of the command line, through which the operations of the
// core report what they report to the window: the progress bar becomes the
// one on standard error, and a call onto the window thread runs at once,
// since the command line runs everything on its one thread. It has no
// controls; the commands never ask it a question (they ask on the terminal
// themselves, or take an option), and a message box an operation may show
// is written to standard error and answered with the choice that changes
// nothing.

#include "cli/progress_display.h"
#include "platform/window_kit.h"

namespace kavrin::cli {

class TerminalKit : public WindowKit {
 public:
  explicit TerminalKit(ProgressDisplay& progress) : progress_(progress) {}

  MessageAnswer messageBox(TextView text, TextView caption, MessageIcon icon, MessageButtons buttons) override;
  std::optional<Text> controlText(int) override { return std::nullopt; }
  bool setControlText(int, TextView) override { return true; }
  bool isChecked(int) override { return false; }
  void setChecked(int, bool) override {}
  bool isEnabled(int) override { return false; }
  void setEnabled(int, bool) override {}
  void setCaret(int, int, int) override {}
  void setFocus(int) override {}
  int focusedControl() override { return kMainWindow; }
  void beep() override {}
  void setWaitCursor(bool) override {}
  void setProgressRange(int, int) override {}
  void setProgressPosition(int, int position) override { progress_.show(position); }
  void setRedraw(int, bool) override {}
  BalloonHandle showBalloon(int, BalloonIcon, TextView title, TextView text) override;
  void closeBalloon(BalloonHandle) override {}
  int popupMenu(const std::vector<MenuItem>&, MenuPlace, int) override { return 0; }
  std::optional<Text> chooseFile(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<Text> chooseFolder(TextView, TextView) override { return std::nullopt; }
  void setAlwaysOnTop(bool) override {}
  void callOnWindowThread(const std::function<void()>& work) override { work(); }
  void serveUntil(const std::function<bool()>& done) override;

 private:
  ProgressDisplay& progress_;
};

}  // namespace kavrin::cli
