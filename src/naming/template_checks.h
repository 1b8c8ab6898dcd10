#pragma once
// The checks of the three template fields "Start From:", "Format:" and
// "Suffix:": a character check on every keystroke, which refuses the
// keystroke and answers the text the edit gets back, and a full check before
// every pass, which repairs what it can and refuses the rest. Showing a
// refusal is the window logic's.
//
// A refusal with raise on throws CExcp (after filling errorDetail for the
// codes whose title is the detail); with raise off the check answers false
// and reports nothing. All of it runs on the window thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "naming/error_codes.h"
#include "naming/naming_settings.h"
#include "platform/text.h"

namespace kavrin {

// The checks see at most this many characters of a field.
inline constexpr std::size_t kTemplateFieldLength = 259;

// The three template edits whose keystrokes are checked.
enum class TemplateField { StartFrom, Format, Suffix };

// A refused keystroke: the error (code and the control it points at), the
// title detail of its report, and the text the edit is to show instead.
struct TypingRefusal {
  CExcp excp;
  Text detail;
  Text restored;
};

class TemplateChecks {
 public:
  // errorDetail belongs to the main dialog. writeBack writes every template
  // setting into its control (destination 1040, current path 1042, Format
  // 1041, Suffix 1039, StartFrom 1043); where a control cannot be written it
  // beeps and focuses it. The checks go on whatever it managed.
  TemplateChecks(NamingSettings& settings, Text& errorDetail, std::function<void()> writeBack);

  // Typing: refuses the first character that is not a digit (numbers mode,
  // code 2) or an ASCII letter (letters mode, code 11). Full: an empty text
  // sets StartFrom to its default and passes; reserved words (10), an A in
  // front of other letters (12) or between letters (13), a number beyond
  // signed 32 bits (16) and letters without a value (17) are refused.
  // Reads text as it is; StartFrom is the only setting it may change.
  bool validateStartFrom(TextView text, bool fullCheck, bool raise);

  // Typing: refuses a forbidden character (9). Full, on the stored Format:
  // empty becomes "/i" (6), trailing slashes go, a forbidden character (9)
  // or a "/" before anything but i, I, n, N (7) is refused, a format
  // without "/i" or "/I" gets "/i " in front (8), otherwise its leading
  // blanks go and it passes. Every repair is written back.
  bool validateFormat(Text& format, bool fullCheck, bool raise);

  // Answers false at the first of the nine characters a suffix may not
  // hold, with errorDetail naming it. Never raises.
  bool validateSuffix(TextView text);

  // A keystroke in one of the three edits, whose text (cut to
  // kTemplateFieldLength) is text. On acceptance the field's setting takes it
  // ("Start From:" stores nothing: the pass reads the edit) and the answer is
  // nothing. On refusal the answer names the error, the title detail and the
  // text the edit gets back: the last accepted one (for "Start From:" the
  // text minus its last character, or the default, which also becomes the
  // setting). errorDetail is left empty either way.
  std::optional<TypingRefusal> typed(TemplateField field, const Text& text);

 private:
  bool refuse(std::int32_t code, bool raise, TextView detail = {});
  bool scanFormat(TextView format, bool expressions, bool raise);
  Text defaultStart() const;
  void checkTyped(TemplateField field, const Text& text);
  Text restored(TemplateField field, const Text& text);

  NamingSettings& settings_;
  Text& errorDetail_;
  std::function<void()> writeBack_;
};

// A decimal start read as the C runtime's atoi reads it (leading blanks, an
// optional sign, the leading digits, the rest ignored: "12abc" is 12, "abc"
// is 0), except that a value beyond signed 32 bits is nothing, never wrapped.
std::optional<std::int32_t> readDecimalStart(TextView text);

// The first index value of a pass: StartFrom read as a decimal number, or in
// letters mode the value of its capitals. Nothing when it has none.
std::optional<std::int64_t> startValue(const NamingSettings& settings);

// Called by a pass of rowCount rows before its first row: throws CExcp when
// the start has no value (16, 17) or the running index would pass its
// largest value, 2147483647 for numbers (18) or 4294967295 for letters,
// counting the reserved values the letters skip (19).
void checkIndexRange(const NamingSettings& settings, std::size_t rowCount);

}  // namespace kavrin
