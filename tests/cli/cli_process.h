#pragma once
// Runs the real kavrin-cli in a child process, as a shell would: arguments
// as bytes, standard input from given bytes, standard output and error
// caught in files (so neither side can block on a full pipe), a working
// folder, and HOME and the XDG folders pointed at fresh ones of the test's
// own. The records go to the state folder the window's code can be pointed
// at too; runs that are to share one (and its locks) are given it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix_temp_folder.h"

namespace kavrin::testing {

struct CliResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

class CliProcess {
 public:
  // stateHome: the XDG_STATE_HOME of the runs, "" for one of their own.
  explicit CliProcess(std::string stateHome = "") : stateHome_(std::move(stateHome)) {
    for (const char* folder : {"home", "config", "state", "data"}) ::mkdir(scratch.native(folder).c_str(), 0700);
    if (stateHome_.empty()) stateHome_ = scratch.native("state");
  }

  // The folder records are kept in: $XDG_STATE_HOME/Kavrin.
  std::string recordFolder() const { return stateHome_ + "/Kavrin"; }
  std::string stateHome() const { return stateHome_; }
  std::string configHome() const { return scratch.native("config"); }

  // Starts the program; wait() ends it.
  pid_t start(const std::vector<std::string>& args, const std::string& input, const std::string& folder) {
    writeFile(scratch.native("stdin"), input);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) child(args, folder);
    return pid;
  }

  CliResult wait(pid_t pid) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
    }
    CliResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = readFile(scratch.native("stdout"));
    result.err = readFile(scratch.native("stderr"));
    return result;
  }

  CliResult run(const std::vector<std::string>& args, const std::string& input = "",
                const std::string& folder = "/") {
    return wait(start(args, input, folder));
  }

  TempFolder scratch;

 private:
  [[noreturn]] void child(const std::vector<std::string>& args, const std::string& folder) {
    const auto redirect = [&](const char* name, int to, int flags) {
      const int fd = ::open(scratch.native(name).c_str(), flags, 0600);
      if (fd < 0 || ::dup2(fd, to) < 0) ::_exit(120);
      ::close(fd);
    };
    redirect("stdin", STDIN_FILENO, O_RDONLY);
    redirect("stdout", STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    redirect("stderr", STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    if (::chdir(folder.c_str()) != 0) ::_exit(121);
    ::setenv("HOME", scratch.native("home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", scratch.native("config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", stateHome_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", scratch.native("data").c_str(), 1);
    // A signal the test sends must reach the program as a terminal's would.
    ::signal(SIGINT, SIG_DFL);
    std::vector<char*> argv;
    std::string program = KAVRIN_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(122);
  }

  std::string stateHome_;
};

// The names in a folder (not below it), as bytes.
inline std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Waits until the path exists; false when it never did within the bound.
inline bool waitFor(const std::string& path, std::chrono::seconds bound = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!entryExists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The lines of a text, without their ends.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

}  // namespace kavrin::testing
