#pragma once
// Turns a refused check or command into what the user sees.

#include "naming/error_codes.h"
#include "platform/window_kit.h"

namespace kavrin {

// Shows the report of excp: a message box for code 3, otherwise a balloon at
// excp.control with the icon, title and text of the code's row (a title
// taken from the row's detail is `detail`, a copy of the caller's
// errorDetail). Answers the balloon, or 0 when none was shown; the caller
// keeps it in openBalloon where it wants the next keystroke to close it, and
// empties its errorDetail.
BalloonHandle showValidationError(WindowKit& kit, const CExcp& excp, TextView detail);

}  // namespace kavrin
