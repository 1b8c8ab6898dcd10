#pragma once
// The change notifications of the three template edits: each keystroke is
// checked by the template checks, and a refused one is undone in the edit and
// reported in a balloon at it.

#include "naming/template_checks.h"
#include "platform/window_kit.h"

namespace kavrin {

// Closes openBalloon, reads the field's edit and checks its text. A refused
// text is replaced by the one the check gives back, the caret goes to the end
// and the report is shown; its balloon becomes openBalloon. An edit that
// cannot be read changes nothing.
void templateEditChanged(WindowKit& kit, TemplateChecks& checks, TemplateField field, BalloonHandle& openBalloon);

}  // namespace kavrin
