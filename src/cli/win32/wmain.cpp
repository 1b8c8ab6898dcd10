// kavrin-cli.exe's entry point. Its arguments arrive as UTF-16 (wmain, so
// no code page touches a name) and go on as UTF-8, as on Linux; the
// standard streams carry bytes as they are written (no "\r" added), and a
// console shows the progress line's cursor controls as Linux terminals do.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/program.h"
#include "platform/win32/win32_text.h"

namespace {

void showControlSequences(DWORD stream) {
  const HANDLE handle = ::GetStdHandle(stream);
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  std::vector<const char*> pointers;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i)
    arguments.push_back(kavrin::toUtf8(kavrin::win32::fromWide(argv[i])));
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  showControlSequences(STD_ERROR_HANDLE);
  return kavrin::cli::runProgram(argc, pointers.data());
}
