#include "naming/fix_name_rules.h"

#include <algorithm>

#include "naming/unicode_lower.h"

namespace kavrin {
namespace {

// "Raise" and "letter" mean the 52 ASCII letters only: an accented or other
// letter is never raised and counts as a word separator.
void raise(char16_t& c) { c = asciiUpper(c); }

void replaceAll(const FixNameRules& rules, Text& name) {
  if (rules.replaceWhat.empty() || name.find(rules.replaceWhat) == Text::npos) return;
  Text replaced;
  replaced.reserve(name.size() + rules.replaceWith.size());
  appendReplacing(replaced, name, rules.replaceWhat, rules.replaceWith);
  name.swap(replaced);
}

void cutStart(Text& name, std::int32_t count) {
  name.erase(0, std::min(name.size(), static_cast<std::size_t>(count)));
}

void cutEnd(Text& name, std::int32_t count) {
  name.erase(name.size() - std::min(name.size(), static_cast<std::size_t>(count)));
}

// Raises the first letter of the name, unless it is also its last character.
void raiseFirstLetter(Text& name) {
  const auto letter = std::find_if(name.begin(), name.end(), isAsciiLetter);
  if (letter != name.end() && letter + 1 != name.end()) raise(*letter);
}

// Raises the first character when it is a letter, then every letter that
// follows a non-letter, except the last character (a trailing one-letter word
// stays small).
void raiseWordStarts(Text& name) {
  if (name.empty()) return;
  if (isAsciiLetter(name[0])) raise(name[0]);
  for (std::size_t i = 1; i + 1 < name.size(); ++i)
    if (isAsciiLetter(name[i]) && !isAsciiLetter(name[i - 1])) raise(name[i]);
}

void fixCase(std::int32_t caseFix, Text& name) {
  switch (caseFix) {
    case 1:
      lowerCaseInPlace(name);
      raiseFirstLetter(name);
      break;
    case 2:
      raiseFirstLetter(name);
      break;
    case 3:
      lowerCaseInPlace(name);
      raiseWordStarts(name);
      break;
    default:
      break;
  }
}

}  // namespace

bool appendReplacing(Text& out, TextView text, TextView what, TextView with) {
  bool matched = false;
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != TextView::npos; at = text.find(what, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + what.size();
    matched = true;
  }
  out.append(text.substr(from));
  return matched;
}

void applyFixNameRules(const FixNameRules& rules, Text& name) {
  if (rules.replaceLength > 0) replaceAll(rules, name);
  if (rules.removeNumbers) std::erase_if(name, isAsciiDigit);
  if (rules.cutFromStart > 0) cutStart(name, rules.cutFromStart);
  if (rules.cutFromEnd > 0) cutEnd(name, rules.cutFromEnd);
  fixCase(rules.caseFix, name);
}

}  // namespace kavrin
