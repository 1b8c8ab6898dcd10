#pragma once
// The old-name fix rules: a fixed pipeline that cleans an item's old name
// before it takes the place of "/n" in the template. Steps, each on the
// result of the one before: replace, remove digits, cut from the start, cut
// from the end, letter case.

#include <cstdint>

#include "platform/text.h"

namespace kavrin {

struct FixNameRules {
  bool removeNumbers = false;      // delete every 0..9 (no other digit characters)
  std::int32_t caseFix = 0;        // 0 none, 1 sentence case, 2 first letter up, 3 each word up
  std::int32_t cutFromStart = 0;   // characters removed at the start when > 0
  std::int32_t cutFromEnd = 0;     // characters removed at the end when > 0
  Text replaceWhat;                // looked for case-sensitively
  Text replaceWith;                // empty removes what was found
  std::int32_t replaceLength = 0;  // the length of replaceWhat; replacing is on when > 0

  bool operator==(const FixNameRules&) const = default;

  // Whether applying the rules could change any name.
  bool isActive() const {
    return removeNumbers || caseFix != 0 || cutFromStart > 0 || cutFromEnd > 0 || replaceLength > 0;
  }
};

// Applies the rules to name, in place. Replacing needs replaceLength > 0 and a
// non-empty replaceWhat (an empty one matches nothing).
void applyFixNameRules(const FixNameRules& rules, Text& name);

// Every occurrence of what in text by with: left to right, without overlap and
// without scanning the inserted text again. Appends the result to out, which
// must not share storage with text or with; answers whether anything matched
// (when nothing did, out receives text unchanged). what must not be empty.
bool appendReplacing(Text& out, TextView text, TextView what, TextView with);

}  // namespace kavrin
