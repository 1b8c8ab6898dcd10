#pragma once
// Composing a new name: the template with "/i" "/I" replaced by the index text
// and "/n" "/N" by the old name (cleaned by the fix rules when the template
// uses it), followed by the extension.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "naming/fix_name_rules.h"
#include "naming/naming_settings.h"
#include "platform/text.h"

namespace kavrin {

// The running index of a pass. Numbers mode counts a signed 32-bit value (the
// decimal "Start From:"), letters mode an unsigned 32-bit value from 1 (its
// letterValue); both fit here exactly. The pass never moves it past the
// largest value of its mode (nor below 1 in letters mode): nothing here checks.
using RunningIndex = std::int64_t;

// How the index is written; taken from NamingSettings once per pass.
struct IndexMode {
  bool numbers = true;         // decimal when true, letters when false
  bool automaticDigit = true;  // pad on the left to the pass's width
};

IndexMode indexModeOf(const NamingSettings& settings);

// The index text of one row: the decimal text, or letterText (which steps a
// reserved value, and so the caller's index, on by one); padded with '0' or
// 'A' to width when automaticDigit is on, never cut.
void appendIndexText(Text& out, RunningIndex& index, int width, IndexMode mode);
Text indexText(RunningIndex& index, int width, IndexMode mode);

// Composes the names of one pass. It cuts the format at its markers once,
// keeps its buffers from row to row (once they have grown, a row costs no
// allocation), and counts a decimal index up from the previous row's instead
// of writing it anew; any index may still be passed. format and fixRules are
// referred to, not copied: they must outlive the composer and stay unchanged
// while it is used.
class NameComposer {
 public:
  NameComposer(TextView format, IndexMode mode, int width, const FixNameRules& fixRules);

  // Writes the new name into out (its old content is dropped). oldName is the
  // base of a file's name or a folder's whole name; extension is appended as
  // it stands. Neither may refer into out. index as for appendIndexText; the
  // caller advances it by one after the row.
  void compose(Text& out, TextView oldName, TextView extension, RunningIndex& index);

 private:
  // The format cut at its markers: literal text, then what follows it.
  struct Piece {
    enum Kind : std::uint8_t { kEnd, kIndex, kOldName };
    TextView literal;
    Kind then;
  };

  // The decimal text of the last row's index, right-aligned in a buffer whose
  // front holds "0": the next row's index is one increment away, and its
  // padding only a wider view of the buffer. Other index texts are written
  // into the same buffer, which then holds no counter (value -1).
  struct DecimalCounter {
    static constexpr std::ptrdiff_t kRoom = 32;
    char16_t chars[kRoom];
    std::ptrdiff_t first = kRoom;  // the first significant digit
    RunningIndex value = -1;
  };

  TextView indexTextOf(RunningIndex& index);
  void composeInOnePass(Text& out, TextView indexChars, TextView oldName, TextView extension) const;
  void composeStepByStep(Text& out, TextView indexChars, TextView oldName);
  // Every occurrence of marker in text by with, through scratch_.
  void substitute(Text& text, TextView marker, TextView with);

  TextView format_;
  IndexMode mode_;
  int width_;
  const FixNameRules* fixRules_;  // null when the rules would not change the name
  std::vector<Piece> pieces_;
  std::size_t literalLength_ = 0;  // of all pieces
  std::size_t indexMarkers_ = 0;
  std::size_t oldNameMarkers_ = 0;
  bool slashBeforeMarker_ = false;  // "//i" and alike: inserted text can form new markers
  bool hasLowerOldNameMarker_ = false;
  DecimalCounter counter_;
  Text wideIndexText_;  // only for padding wider than any pass needs
  Text fixedOldName_;
  Text scratch_;
};

// One name, as NameComposer::compose; for callers outside a pass.
Text composeNewName(TextView format, TextView oldName, TextView extension, RunningIndex& index,
                    int width, IndexMode mode, const FixNameRules& fixRules);

}  // namespace kavrin
