#pragma once
// What every command works with: the real file system and record store,
// the progress display, the stop flag that Ctrl+C sets, and the three
// standard streams.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "cli/progress_display.h"
#include "cli/native_services.h"

namespace kavrin::cli {

class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  NativeFileSystem fs;
  NativeRecordStore records;  // shared with the window ($XDG_STATE_HOME/Kavrin, %LOCALAPPDATA%\Kavrin)
  ProgressDisplay progress;
  std::atomic<bool> stop{false};

  // The command line runs everything on its one thread, so an operation's
  // call onto the thread that owns its rows runs at once.
  static void runHere(const std::function<void()>& work) { work(); }

  // The process's working folder, against which relative paths are taken;
  // empty when it cannot be read.
  Text workingFolder() const;

  // All of standard input, once; from then on questions cannot be asked.
  std::string readAllInput();

  // Standard output, as it is.
  void out(std::string_view text);
  // "kavrin-cli: " and text on a line of its own on standard error.
  void note(std::string_view text);
  void note(TextView text) { note(toUtf8(text)); }

  // Whether a question can be asked: standard input and standard error are
  // a terminal and the input does not carry the paths.
  bool interactive() const;
  // Asks on the terminal; true only for an answer beginning with y or Y.
  bool ask(std::string_view question);
  // Asks on the terminal (the prompt says which answers there are) and
  // answers the first character typed, in lower case; 0 for none.
  char askLetter(std::string_view prompt);

 private:
  bool inputTaken_ = false;
};

}  // namespace kavrin::cli
