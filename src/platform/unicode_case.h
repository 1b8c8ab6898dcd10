#pragma once
// Letter case and letter tests of UTF-16 text that do not depend on the
// locale, so a name is cleaned, and a folder sorted, the same way on every
// machine and in every test run. They work on code points: a letter beyond
// the Basic Multilingual Plane (a surrogate pair) is a letter like any other,
// while a lone surrogate (a byte of a name that is not UTF-8) is none.
//
// Every change maps one code point to one code point of the same UTF-16
// length, so a text keeps its length and the places in it.

#include <cstddef>

#include "platform/text.h"

namespace kavrin {

// The simple lower case: one code point for one. U+0130 (capital I with dot
// above) lowers to the plain "i".
char32_t lowerCase(char32_t c);
// What a word begins with: a small letter's title case (its capital, or for
// the digraphs such as U+01C6 the capital-and-small form). Capitals and
// everything else stay as they are.
char32_t titleCase(char32_t c);
// Letters of every script, with and without case.
bool isLetter(char32_t c);
// Combining marks: a decomposed accent belongs to the letter before it.
bool isMark(char32_t c);

// The code point that begins at text[at], and its length in code units (2
// for a surrogate pair, else 1). A lone surrogate is answered as it stands.
char32_t codePointAt(TextView text, std::size_t at, std::size_t& length);
// Writes c over the code point that begins at text[at], which has the same
// length.
void putCodePoint(Text& text, std::size_t at, char32_t c);

void lowerCaseInPlace(Text& text);

}  // namespace kavrin
