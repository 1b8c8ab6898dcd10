#pragma once
// A refused template check or destination, as one line of the command
// line: the option it concerns, then the report's own title and text, as
// the window shows them in its balloon.

#include "naming/error_codes.h"
#include "platform/text.h"

namespace kavrin::cli {

// detail: the checks' errorDetail, the title of the codes that take it.
Text refusalLine(const CExcp& excp, TextView detail);

// Line ends and tabs become blanks, runs of blanks one.
Text oneLine(TextView text);

}  // namespace kavrin::cli
