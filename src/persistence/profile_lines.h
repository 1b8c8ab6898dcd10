#pragma once
// The line syntax of a profile file, which the document and the project
// reader both read (profile_document.h describes it): lines end at CR, LF or
// a zero character; the first line is the header unless it is a section;
// "[name]" opens a section, the name ending at the line's last "]"; in a
// section, "key=value" lines (not empty, not beginning with ";") are keys.
// Names are matched without regard to ASCII case.

#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace kavrin {

inline bool isProfileLineEnd(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

// A hash of the name with ASCII letters folded, so names that match hash
// alike. Different seeds give unrelated hashes (one table can then hold the
// keys of every section).
std::uint32_t foldedHash(TextView name, std::uint32_t seed = 0);

// The value as a decimal number: leading blanks (space, tab) skipped, an
// optional sign, the digits up to the first other character; no digits read
// as 0; too many digits wrap around modulo 2^32.
std::int32_t readProfileInt(TextView text);

// Calls onHeader(line), onSection(name) and onKey(key, value) for the lines
// of the text in order; every view points into the text.
template <class OnHeader, class OnSection, class OnKey>
void readProfileLines(TextView text, OnHeader onHeader, OnSection onSection, OnKey onKey) {
  bool inSection = false;
  for (std::size_t begin = 0; begin <= text.size();) {
    std::size_t end = begin;
    while (end < text.size() && !isProfileLineEnd(text[end])) ++end;
    const TextView line = text.substr(begin, end - begin);
    if (!line.empty() && line.front() == u'[') {
      const TextView rest = line.substr(1);
      onSection(rest.substr(0, rest.rfind(u']')));
      inSection = true;
    } else if (begin == 0) {
      onHeader(line);
    } else if (inSection && !line.empty() && line.front() != u';') {
      const std::size_t equals = line.find(u'=');
      if (equals != TextView::npos) onKey(line.substr(0, equals), line.substr(equals + 1));
    }
    begin = end + 1;
  }
}

}  // namespace kavrin
