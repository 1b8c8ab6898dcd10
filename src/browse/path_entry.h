#pragma once
// Typed paths: a path may start with an environment variable between percent
// signs ("%HOME%/Music") or with "~" for the home folder ("~/Music").

#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

// Replaces a leading %NAME% by the variable's value, or a leading "~" (alone
// or followed by the separator) by the home folder; the rest of the text
// stays as it is. Answers whether it replaced anything: an unknown variable,
// an unset HOME, or a text with neither form leaves the text unchanged.
bool expandLeadingVariable(Text& text, const FileSystem& fs);

}  // namespace kavrin
