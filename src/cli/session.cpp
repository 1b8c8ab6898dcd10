/*
 * Connects a command to the process's standard streams. Output goes straight to standard output,
 * while notes and prompts go to standard error behind "kavrin-cli: ". Answers are read a line at a
 * time from standard input. Once readAllInput has taken standard input, interactive() is false and
 * every question answers 0, so a run that reads its paths from input never waits for a typed
 * answer.
 */
#include "cli/session.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "platform/terminal.h"

namespace kavrin::cli {

using terminal::isTerminal;
using terminal::StandardStream;

// The progress line is shown only when standard error is a terminal, with 0 columns otherwise.
Session::Session()
    : progress(isTerminal(StandardStream::Error),
               isTerminal(StandardStream::Error) ? terminal::terminalColumns() : 0) {}

Text Session::workingFolder() const { return terminal::workingFolder(); }

std::string Session::readAllInput() {
  // Set before reading, so questions stay refused even when the input turns out empty.
  inputTaken_ = true;
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes.append(buffer, n);
  return bytes;
}

void Session::out(std::string_view text) { terminal::writeText(terminal::StandardStream::Output, text); }

void Session::note(std::string_view text) {
  // Ends the progress line first so the note does not land in the middle of it.
  progress.end();
  std::string line = "kavrin-cli: ";
  line += text;
  line += '\n';
  terminal::writeText(terminal::StandardStream::Error, line);
}

bool Session::interactive() const {
  return !inputTaken_ && isTerminal(StandardStream::Input) && isTerminal(StandardStream::Error);
}

bool Session::ask(std::string_view question) {
  return askLetter(std::string(question) + " [y/N]") == 'y';
}

char Session::askLetter(std::string_view prompt) {
  if (!interactive()) return 0;
  // Flushed so that output already printed appears before the prompt.
  std::fflush(stdout);
  std::string line = "kavrin-cli: ";
  line += prompt;
  line += ' ';
  terminal::writeText(terminal::StandardStream::Error, line);
  std::fflush(stderr);
  std::string answer;
  // End of input or an empty line counts as no answer, 0, which ask() takes as No.
  if (!std::getline(std::cin, answer) || answer.empty()) return 0;
  const char first = answer[0];
  // Only ASCII capitals are lowered: "Yes" answers 'y'.
  return first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
}

}  // namespace kavrin::cli
