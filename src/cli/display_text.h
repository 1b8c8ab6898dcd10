#pragma once
// Names as a terminal shows them and as JSON carries them. A file name is
// the system's bytes, not always UTF-8, and may hold control characters (a
// line end, an escape sequence); neither may reach a terminal as it is.

#include <string>

#include "platform/text.h"

namespace kavrin::cli {

// UTF-8 for a terminal: a byte that is not UTF-8 becomes "\xHH", a control
// character "\n", "\t" or "\xHH", a backslash "\\". So every name shows on
// one line, and two different names never look the same.
std::string forTerminal(TextView text);

// The columns text takes in forTerminal(), counting one per character.
std::size_t terminalWidth(TextView text);

// Whether the text is exactly what its UTF-8 says: it came from bytes that
// are all UTF-8, so no byte is lost when it is written as a JSON string.
bool isExactUnicode(TextView text);

// A JSON string (with its quotes) of text; a character that is not exact
// Unicode (a byte that is not UTF-8) becomes U+FFFD.
std::string jsonString(TextView text);
std::string jsonString(std::string_view utf8);

// The standard base64 of bytes, with padding.
std::string base64(std::string_view bytes);

}  // namespace kavrin::cli
