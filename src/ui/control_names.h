#pragma once
// What a screen reader says for each control of a dialog: a name that tells
// the control apart from every other one of its dialog, and a description
// that says what it does.
//
// A control's name is the text beside it, not the text it shows: an edit is
// named by its label, an icon button by its meaning (its short text, ">>" or
// "Rem", says little and is hidden behind the picture anyway). A control's
// description is its tip; controls without a tip have one of their own here.
// Labels and frames get nothing: a label is read as the text it shows at
// the moment, which changes (the status label), and frames are decoration.

#include <vector>

#include "platform/text.h"
#include "ui/control_tips.h"
#include "ui/dialog_template.h"

namespace kavrin {

struct AccessibleText {
  int control = kNoNumber;  // 0 (kMainWindow): the dialog itself
  Text name;
  Text description;
  // The two arrows of an up-down; empty for every other control.
  Text upArrow;
  Text downArrow;
};

// Every numbered control of the dialog that a user can reach or that shows a
// state, and the dialog itself first. tips are the dialog's control tips.
std::vector<AccessibleText> accessibleTexts(const DialogTemplate& dialog, const std::vector<ControlTip>& tips);

// Whether a control of this kind gets a name and a description (labels and
// frames do not).
bool isNamedKind(ControlKind kind);

// The template's text as a name: without the mnemonic marker ("&About" is
// "About", "&&" an ampersand), without the link tags and the spaces around.
Text plainName(TextView text);

}  // namespace kavrin
