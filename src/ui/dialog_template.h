#pragma once
// The program's dialogs as data: every control with its number, kind, text,
// place in dialog units and resizing anchor, in template order. The front end
// builds its widgets from these tables; nothing here knows a toolkit.
//
// Template order is the tab order: the controls flagged kTabStop are
// reached by the Tab key in the order in which they appear.

#include <span>

#include "platform/text.h"

namespace kavrin {

// Controls without a number (labels, frames) carry this one.
inline constexpr int kNoNumber = -1;

enum class ControlKind {
  Label,
  Link,  // a label whose "<a>...</a>" part is a link
  Edit,  // one line, scrolls horizontally
  PushButton,
  CheckBox,     // toggles itself when clicked
  // Never ticks itself: the dialog's logic ticks it. Radio buttons that
  // follow each other in template order form one exclusive group.
  RadioButton,
  GroupBox,
  EtchedLine,  // vertical when taller than wide, else horizontal
  EtchedFrame,
  SunkenFrame,
  ProgressBar,
  UpDown,  // the up and down arrows of the edit placed just before it
  TreeView,
  ListView,
};

// How a control follows the window when it grows. 0: it keeps its place.
using Anchors = unsigned;
inline constexpr Anchors kFixed = 0;
inline constexpr Anchors kMovesRight = 1;
inline constexpr Anchors kMovesDown = 2;
inline constexpr Anchors kGrowsWidth = 4;
inline constexpr Anchors kGrowsHeight = 8;

using ControlStyle = unsigned;
inline constexpr ControlStyle kTabStop = 1;
inline constexpr ControlStyle kDefaultButton = 2;  // Enter anywhere in the dialog clicks it
inline constexpr ControlStyle kReadOnly = 4;
inline constexpr ControlStyle kPushLike = 8;  // a check or radio drawn as a button
// An edit whose every text change is a command, whoever makes the change.
inline constexpr ControlStyle kCommandOnChange = 16;
inline constexpr ControlStyle kDropDownArrow = 32;  // a button shown as a down arrow

// The picture a button shows instead of its text (the text stays its name).
enum class ButtonIcon {
  None,
  Small,        // square, of the small-icon size
  CaptionSize,  // square, of a title-bar button's size
  Large,        // 32 by 32 pixels
};

struct ControlTemplate {
  int number = kNoNumber;
  ControlKind kind = ControlKind::Label;
  const char16_t* text = u"";
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  Anchors anchors = kFixed;
  ControlStyle style = 0;
  ButtonIcon icon = ButtonIcon::None;
};

using DialogStyle = unsigned;
inline constexpr DialogStyle kCaption = 1;    // title bar with a system menu
inline constexpr DialogStyle kResizable = 2;  // sizing border, minimise and maximise boxes
inline constexpr DialogStyle kTopmost = 4;

struct DialogTemplate {
  int number = 0;
  const char16_t* caption = u"";
  int w = 0, h = 0;  // client area, dialog units
  DialogStyle style = 0;
  std::span<const ControlTemplate> controls;

  // The control of this number, or null.
  const ControlTemplate* find(int controlNumber) const {
    for (const ControlTemplate& c : controls)
      if (c.number == controlNumber && controlNumber != kNoNumber) return &c;
    return nullptr;
  }
};

// The main window (1008), the Fix Old Name dialog (233), the About box (1000).
const DialogTemplate& mainDialogTemplate();
const DialogTemplate& fixNameTemplate();
const DialogTemplate& aboutTemplate();

}  // namespace kavrin
