#include "naming/fix_name_rules.h"

#include <algorithm>

#include "platform/unicode_case.h"

namespace kavrin {
namespace {

// Letters are those of every script. A character is a code point with the
// combining marks after it, so a decomposed "e" and accent is one character,
// as its composed form is, and the accent does not end the word.

// Raises the code point at text[at] to the capital a word begins with.
void raise(Text& text, std::size_t at) {
  std::size_t length = 1;
  const char32_t c = codePointAt(text, at, length);
  const char32_t raised = titleCase(c);
  if (raised != c) putCodePoint(text, at, raised);
}

// Whether nothing but combining marks follows from text[from] on.
bool onlyMarksFrom(TextView text, std::size_t from) {
  std::size_t length = 1;
  for (std::size_t at = from; at < text.size(); at += length)
    if (!isMark(codePointAt(text, at, length))) return false;
  return true;
}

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
  std::size_t length = 1;
  for (std::size_t at = 0; at < name.size(); at += length) {
    if (!isLetter(codePointAt(name, at, length))) continue;
    if (!onlyMarksFrom(name, at + length)) raise(name, at);
    return;
  }
}

// Raises the first character when it is a letter, then every letter that
// follows a non-letter, except the last character (a trailing one-letter word
// stays small).
void raiseWordStarts(Text& name) {
  bool inWord = false;
  std::size_t length = 1;
  for (std::size_t at = 0; at < name.size(); at += length) {
    const char32_t c = codePointAt(name, at, length);
    if (isMark(c) && at > 0) continue;  // part of the character before
    const bool letter = isLetter(c);
    if (letter && !inWord && (at == 0 || !onlyMarksFrom(name, at + length))) raise(name, at);
    inWord = letter;
  }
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
