/*
 * Turns program paths into the zero-terminated wide form that file calls take, and system error
 * codes into text.
 */
#include "platform/win32/win32_text.h"

#include <windows.h>

#include "platform/path.h"

namespace kavrin::win32 {

std::optional<std::wstring> callPath(TextView path) {
  // Such a path gets nothing, because the wide path is handed on zero-terminated and the NUL would
  // cut it short.
  if (path.find(u'\0') != TextView::npos) return std::nullopt;
  return wide(fileOperationPath(path, kWindowsPaths));
}

Text systemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // An unknown code reads as "error " followed by its number.
  Text message = length > 0 ? fromWide(std::wstring_view(buffer, length)) : u"error " + fromInt(error);
  if (buffer != nullptr) ::LocalFree(buffer);
  // Trailing line breaks, spaces and dots are cut, so "Access is denied.\r\n" becomes "Access is
  // denied".
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ' ||
                              message.back() == u'.'))
    message.pop_back();
  return message;
}

}  // namespace kavrin::win32
