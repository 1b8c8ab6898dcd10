#include "cli/session.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>

#include "platform/posix/posix_terminal.h"

namespace kavrin::cli {

using posix::isTerminal;
using posix::StandardStream;

Session::Session()
    : progress(isTerminal(StandardStream::Error),
               isTerminal(StandardStream::Error) ? posix::terminalColumns() : 0) {}

Text Session::workingFolder() const {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? Text() : fromNative(folder.native());
}

std::string Session::readAllInput() {
  inputTaken_ = true;
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes.append(buffer, n);
  return bytes;
}

void Session::out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Session::note(std::string_view text) {
  progress.end();
  std::string line = "kavrin-cli: ";
  line += text;
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

bool Session::interactive() const {
  return !inputTaken_ && isTerminal(StandardStream::Input) && isTerminal(StandardStream::Error);
}

bool Session::ask(std::string_view question) {
  return askLetter(std::string(question) + " [y/N]") == 'y';
}

char Session::askLetter(std::string_view prompt) {
  if (!interactive()) return 0;
  std::fflush(stdout);
  std::string line = "kavrin-cli: ";
  line += prompt;
  line += ' ';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer) || answer.empty()) return 0;
  const char first = answer[0];
  return first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
}

}  // namespace kavrin::cli
