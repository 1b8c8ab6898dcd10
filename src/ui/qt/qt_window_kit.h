#pragma once
// The window kit on Qt Widgets. Controls are found by number through a
// lookup that the dialog's builder provides; number 0 is the main window.
// A control that is missing, or of a kind that has no such property, answers
// failure (nothing, false) and ignores writes.
//
// Threads: the kit belongs to the thread that creates it, which must be the
// thread of the main window. callOnWindowThread() is the one call allowed
// from another thread; it blocks until the window thread, serving events
// (its own loop, a modal dialog's, a menu's or serveUntil()), has run it.

#include <functional>

#include <QObject>
#include <QPointer>

#include "platform/window_kit.h"

class QWidget;

namespace kavrin {

class BalloonWidget;

class QtWindowKit : public WindowKit {
 public:
  using ControlLookup = std::function<QWidget*(int)>;

  QtWindowKit(QWidget* mainWindow, ControlLookup lookup);
  ~QtWindowKit() override;
  QtWindowKit(const QtWindowKit&) = delete;
  QtWindowKit& operator=(const QtWindowKit&) = delete;

  // The main window, when it can only be built after the kit (its views
  // need the logic, which needs the kit).
  void setMainWindow(QWidget* mainWindow);

  // Called whenever the main window is moved or activated or deactivated
  // (which includes a click into it while another window was active): the
  // events that close the main dialog's own error balloon. Balloons that the
  // dialog does not keep stay open.
  void setWindowMovedOrActivated(std::function<void()> handler);

  // The balloon on screen, or null.
  BalloonWidget* balloon() const;

  MessageAnswer messageBox(TextView text, TextView caption, MessageIcon icon, MessageButtons buttons) override;
  std::optional<Text> controlText(int control) override;
  bool setControlText(int control, TextView text) override;
  bool isChecked(int control) override;
  void setChecked(int control, bool checked) override;
  bool isEnabled(int control) override;
  void setEnabled(int control, bool enabled) override;
  void setCaret(int control, int start, int end) override;
  void setFocus(int control) override;
  int focusedControl() override;
  void beep() override;
  void setWaitCursor(bool waiting) override;
  void setProgressRange(int control, int maximum) override;
  void setProgressPosition(int control, int position) override;
  void setRedraw(int control, bool redraw) override;
  void holdPaint(bool hold) override;
  BalloonHandle showBalloon(int control, BalloonIcon icon, TextView title, TextView text) override;
  void closeBalloon(BalloonHandle balloon) override;
  int popupMenu(const std::vector<MenuItem>& items, MenuPlace place, int control) override;
  std::optional<Text> chooseFile(const FileDialogSpec& spec) override;
  std::optional<Text> chooseFolder(TextView title, TextView startFolder) override;
  void setAlwaysOnTop(bool onTop) override;
  void callOnWindowThread(const std::function<void()>& work) override;
  void serveUntil(const std::function<bool()>& done) override;

 private:
  class WindowWatcher;

  QWidget* widget(int control) const;
  bool onWindowThread() const;
  QPoint menuPoint(MenuPlace place, int control) const;

  QPointer<QWidget> mainWindow_;
  ControlLookup lookup_;
  // Lives on the window thread; calls from other threads are queued to it.
  QObject windowThreadAnchor_;
  WindowWatcher* watcher_;
  QPointer<BalloonWidget> balloon_;
  BalloonHandle balloonHandle_ = 0;
  BalloonHandle lastHandle_ = 0;
  bool waitCursor_ = false;
  // Counts the holds, so that a hold's timer lets go of that hold only.
  unsigned paintHold_ = 0;
  bool paintHeld_ = false;
};

}  // namespace kavrin
