#include "browse/path_entry.h"

#include "platform/path.h"

namespace kavrin {
namespace {

// The token is expanded on its own, so a percent sign later in the text
// ("%HOME%/50%") is never taken for the start of another variable.
bool expandToken(Text& text, std::size_t tokenLength, TextView token, const FileSystem& fs) {
  const Text value = fs.expand(token);
  if (value.empty() || value == token) return false;
  text.replace(0, tokenLength, value);
  return true;
}

// Where "~" leads: the user's own folder as the platform names it.
#ifdef _WIN32
constexpr TextView kHomeVariable = u"%USERPROFILE%";
#else
constexpr TextView kHomeVariable = u"%HOME%";
#endif

}  // namespace

bool expandLeadingVariable(Text& text, const FileSystem& fs) {
  if (text.size() >= 2 && text[0] == u'%') {
    const std::size_t close = text.find(u'%', 2);
    if (close == Text::npos) return false;
    const Text token = text.substr(0, close + 1);
    return expandToken(text, token.size(), token, fs);
  }
  if (!text.empty() && text[0] == u'~' && (text.size() == 1 || isSeparator(text[1])))
    return expandToken(text, 1, kHomeVariable, fs);
  return false;
}

}  // namespace kavrin
