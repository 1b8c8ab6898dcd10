#include "platform/posix/posix_environment.h"

#include <cstdlib>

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
    const std::size_t open = text.find(u'%', pos);
    const std::size_t close = open == TextView::npos ? TextView::npos : text.find(u'%', open + 1);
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

}  // namespace kavrin::posix
