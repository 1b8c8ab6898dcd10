#pragma once
// The short texts shown when the mouse rests on a control, per dialog, in the
// order in which the dialogs register them. A line break in a text starts a
// new line of the tip.

#include <vector>

#include "platform/text.h"

namespace kavrin {

struct ControlTip {
  int control;
  Text text;
};

// The main window's tips. The path box's tip shows how a variable expands,
// with the home folder's variable and its value here.
std::vector<ControlTip> mainDialogTips(TextView homeFolder);

std::vector<ControlTip> fixNameTips();

}  // namespace kavrin
