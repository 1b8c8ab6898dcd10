#pragma once
// The one interface through which the dialogs' logic reaches the window
// system. The Qt front end implements it; tests use a scripted kit.
//
// Threads: every call but callOnWindowThread() is made on the window thread.
// The worker reaches controls and models only through callOnWindowThread().

#include <functional>
#include <optional>
#include <vector>

#include "platform/report_kinds.h"
#include "platform/text.h"

namespace kavrin {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// A balloon on screen; 0 means none.
using BalloonHandle = int;

// One item of a popup menu; command 0 is a separating line.
struct MenuItem {
  int command = 0;
  Text text;
};

// Where a popup menu opens: at the mouse cursor (the lists' context menus),
// below the folder tree's selected node (its text rectangle's left edge + 15,
// bottom edge - 3), or below a button (its left and bottom edges). Either way
// the menu is kept inside the screen.
enum class MenuPlace { AtCursor, BelowTreeSelection, BelowControl };

// An open or save file dialog. A save dialog asks before it overwrites; an
// open dialog accepts only an existing file. Both show hidden files where
// the desktop's own dialog lets us say so.
struct FileDialogSpec {
  bool save = false;
  Text initialName;       // "Kavrin Settings"
  Text defaultExtension;  // "kvn", added when the typed name has none
  Text filterName;        // "Kavrin files (*.kvn)"
  Text filterPattern;     // "*.kvn"
  Text folder;            // where it opens (the current folder), if it exists
};

class WindowKit {
 public:
  virtual ~WindowKit() = default;

  virtual MessageAnswer messageBox(TextView text, TextView caption, MessageIcon icon,
                                   MessageButtons buttons) = 0;

  // Controls by number. Reading or writing a text may fail (the caller then
  // beeps and focuses the control, as data exchange does).
  virtual std::optional<Text> controlText(int control) = 0;
  virtual bool setControlText(int control, TextView text) = 0;
  virtual bool isChecked(int control) = 0;
  virtual void setChecked(int control, bool checked) = 0;
  virtual bool isEnabled(int control) = 0;
  virtual void setEnabled(int control, bool enabled) = 0;
  virtual void setCaret(int control, int start, int end) = 0;
  virtual void setFocus(int control) = 0;
  // The control of the main window that has (or, while another window is
  // active, will get back) the keyboard focus; kMainWindow when none has.
  virtual int focusedControl() = 0;
  virtual void beep() = 0;

  virtual void setWaitCursor(bool waiting) = 0;

  // A progress bar: its range 0..maximum and its position.
  virtual void setProgressRange(int control, int maximum) = 0;
  virtual void setProgressPosition(int control, int position) = 0;
  // Switches a list's redrawing off while an operation fills it, and on
  // again (which redraws it once).
  virtual void setRedraw(int control, bool redraw) = 0;
  // Holds the main window's painting while an operation starts, and lets it
  // go when the operation ends: one that ends within a moment then shows no
  // flash of greyed controls. A kit that paints cheaply may ignore it; a
  // held window paints again by itself once the moment has passed.
  virtual void holdPaint(bool hold) { (void)hold; }

  // The error balloon at a control (or the main window). Showing one closes
  // any balloon still open.
  virtual BalloonHandle showBalloon(int control, BalloonIcon icon, TextView title, TextView text) = 0;
  virtual void closeBalloon(BalloonHandle balloon) = 0;

  // Shows a popup menu and answers the chosen item's command, 0 when the
  // user chose none. control is the button of MenuPlace::BelowControl.
  virtual int popupMenu(const std::vector<MenuItem>& items, MenuPlace place, int control) = 0;
  // The file dialogs and the folder chooser (opening at startFolder when it
  // exists): the chosen path, or nothing when the user cancelled.
  virtual std::optional<Text> chooseFile(const FileDialogSpec& spec) = 0;
  virtual std::optional<Text> chooseFolder(TextView title, TextView startFolder) = 0;
  // Keeps the main window above all others, or not.
  virtual void setAlwaysOnTop(bool onTop) = 0;

  // Runs the closure on the window thread and returns when it is done; runs
  // it inline when called on the window thread.
  virtual void callOnWindowThread(const std::function<void()>& work) = 0;
  // Serves window messages (and calls posted by callOnWindowThread) until
  // done() answers true. Called on the window thread only.
  virtual void serveUntil(const std::function<bool()>& done) = 0;
};

}  // namespace kavrin
