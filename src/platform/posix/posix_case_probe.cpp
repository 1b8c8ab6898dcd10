#include "platform/posix/posix_case_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "platform/posix/posix_fd.h"

namespace kavrin::posix {
namespace {

enum class Answer { Exact, Ignored, Untold };

bool hasAsciiLetter(const std::string& name) {
  for (const char c : name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

// Every ASCII letter in the other case: the spelling least likely to be a
// name of its own.
std::string otherSpelling(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Visits the folder's names until visit answers false; errno when it could
// not be read.
template <class Visit>
int eachName(int folder, Visit visit) {
  const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return errno;
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(copy));
  if (!dir) {
    const int error = errno;
    ::close(copy);
    return error;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) return errno;
    if (!visit(std::string(entry->d_name))) return 0;
  }
}

// Whether the folder lists exactly this spelling.
int listsSpelling(int folder, const std::string& spelling, bool& listed) {
  listed = false;
  return eachName(folder, [&](const std::string& name) {
    listed = name == spelling;
    return !listed;
  });
}

// Asks the folder for the other spelling of name, an entry that stands in it.
int askSpelling(int folder, const std::string& name, Answer& answer) {
  answer = Answer::Untold;
  struct stat entry {};
  if (!hasAsciiLetter(name) || ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  const std::string other = otherSpelling(name);
  struct stat found {};
  if (::fstatat(folder, other.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return errno;
    answer = Answer::Exact;
    return 0;
  }
  const bool oneLink = S_ISDIR(entry.st_mode) || entry.st_nlink == 1;
  if (found.st_dev == entry.st_dev && found.st_ino == entry.st_ino && oneLink) {
    answer = Answer::Ignored;
    return 0;
  }
  bool listed = false;
  if (const int error = listsSpelling(folder, other, listed)) return error;
  answer = listed ? Answer::Exact : Answer::Ignored;
  return 0;
}

// The first listed name with a letter in it, asked about.
int askListedName(int folder, Answer& answer) {
  answer = Answer::Untold;
  std::string candidate;
  const int error = eachName(folder, [&](const std::string& name) {
    if (name == "." || name == ".." || !hasAsciiLetter(name)) return true;
    candidate = name;
    return false;
  });
  if (error != 0) return error;
  return candidate.empty() ? 0 : askSpelling(folder, candidate, answer);
}

// A hidden entry of a name nothing else uses, asked about and removed.
int askMadeName(int folder, Answer& answer) {
  static std::atomic<unsigned> counter{0};
  const std::string name = ".kavrin-case-probe-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int fd = ::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  const int error = askSpelling(folder, name, answer);
  ::unlinkat(folder, name.c_str(), 0);
  return error;
}

}  // namespace

int probeCaseRule(const std::string& folder, const std::string& knownName, CaseRule& rule) {
  rule = CaseRule::Exact;
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  Answer answer = Answer::Untold;
  int error = knownName.empty() ? 0 : askSpelling(fd.get(), knownName, answer);
  if (error == 0 && answer == Answer::Untold) error = askListedName(fd.get(), answer);
  if (error == 0 && answer == Answer::Untold) error = askMadeName(fd.get(), answer);
  if (error != 0) return error;
  if (answer == Answer::Untold) return EIO;
  rule = answer == Answer::Ignored ? CaseRule::Ignored : CaseRule::Exact;
  return 0;
}

}  // namespace kavrin::posix
