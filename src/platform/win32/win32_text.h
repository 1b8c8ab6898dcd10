#pragma once
// Texts on their way into and out of the wide (W) Win32 calls. A Text is
// UTF-16 already, as Windows' own texts are: the only conversions are a copy
// between char16_t and wchar_t, and, for bytes that leave the program
// (console output, redirected output, arguments handed to the core's UTF-8
// readers), UTF-8 through platform/text.h. No code page is used anywhere.

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace kavrin::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

inline std::wstring wide(TextView text) { return std::wstring(text.begin(), text.end()); }
inline Text fromWide(std::wstring_view text) { return Text(text.begin(), text.end()); }

// The path a file call is given: the long form beyond the plain limit (so
// nothing is cut), or nothing when the text holds a NUL, which the call
// would take for the path's end.
std::optional<std::wstring> callPath(TextView path);

// The message Windows gives for an error number, on one line.
Text systemMessage(unsigned long error);

}  // namespace kavrin::win32
