/*
 * Expands %NAME% references in typed text from the environment, reads variables that hold absolute
 * paths, picks XDG base folders with a HOME fallback, and makes a chain of private folders.
 * variable() guards the lookup that expandVariables uses, and xdgFolder builds on
 * absoluteVariable.
 */
#include "platform/posix/posix_environment.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/path.h"

namespace kavrin::posix {
namespace {

// The variable's value, or nothing when unset. A name with "=" or NUL could
// match a different variable, so it is never looked up.
const char* variable(TextView name) {
  if (name.empty() || name.find(u'=') != TextView::npos || name.find(u'\0') != TextView::npos) return nullptr;
  return std::getenv(toNative(name).c_str());
}

}  // namespace

Text expandVariables(TextView text) {
  Text out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // For "50%/%HOME%" with no variable named "/", the first pair is the "%" at 2 and at 4, so
    // "%/" is copied and pos stays at 4; that "%" then opens "HOME", which the next pass replaces.
    const std::size_t open = text.find(u'%', pos);
    const std::size_t close = open == TextView::npos ? TextView::npos : text.find(u'%', open + 1);
    // A "%" with no partner ends the loop, and the rest, that "%" included, is copied unchanged
    // below.
    if (close == TextView::npos) break;
    out.append(text.substr(pos, open - pos));
    const TextView name = text.substr(open + 1, close - open - 1);
    if (const char* value = variable(name)) {
      out.append(fromNative(value));
      pos = close + 1;
    } else {
      out.append(text.substr(open, close - open));  // "%NAME"; the closing "%" is looked at again
      pos = close;
    }
  }
  out.append(text.substr(pos));
  return out;
}

std::optional<Text> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fromNative(value);
}

std::optional<Text> xdgFolder(const char* variable, TextView belowHome) {
  if (std::optional<Text> folder = absoluteVariable(variable)) return folder;
  const std::optional<Text> home = absoluteVariable("HOME");
  if (!home) return std::nullopt;
  return joinPath(*home, belowHome);
}

int makePrivateFolders(const std::string& folder) {
  // The search starts past the root slash, so "/a/b" makes "/a" and then "/a/b" (npos takes the
  // whole string) and never an empty part. EEXIST is passed over because it also answers when a
  // file stands there, which the stat below catches.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace kavrin::posix
