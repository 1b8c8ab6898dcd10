#pragma once
// Lower-casing of UTF-16 text that does not depend on the locale, so a name
// is cleaned the same way on every machine and in every test run.

#include "platform/text.h"

namespace kavrin {

// The lower case of one code unit. Only letters of the Basic Multilingual
// Plane whose lower case is a single BMP letter change; surrogates (and so
// every letter beyond the BMP) and letters that lower to several code points
// (U+0130) stay as they are.
char16_t lowerCase(char16_t c);

void lowerCaseInPlace(Text& text);

}  // namespace kavrin
