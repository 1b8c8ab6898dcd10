#include "cli/terminal_kit.h"

#include <cstdio>

#include "platform/terminal.h"

namespace kavrin::cli {
namespace {

void writeMessage(TextView title, TextView text) {
  std::string line = "kavrin-cli: ";
  if (!title.empty()) line += toUtf8(title) + ": ";
  line += toUtf8(text) + "\n";
  terminal::writeText(terminal::StandardStream::Error, line);
}

}  // namespace

MessageAnswer TerminalKit::messageBox(TextView text, TextView, MessageIcon, MessageButtons buttons) {
  writeMessage({}, text);
  switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: break;
  }
  return MessageAnswer::Cancel;
}

BalloonHandle TerminalKit::showBalloon(int, BalloonIcon, TextView title, TextView text) {
  writeMessage(title, text);
  return 0;
}

// Everything runs on the one thread: there is nothing to serve, and a
// condition that does not hold now would never come to hold by waiting.
void TerminalKit::serveUntil(const std::function<bool()>&) {}

}  // namespace kavrin::cli
