#include "naming/compose.h"

#include <algorithm>
#include <iterator>

#include "naming/letter_index.h"

namespace kavrin {
namespace {

bool usesOldName(TextView format) {
  return format.find(u"/n") != TextView::npos || format.find(u"/N") != TextView::npos;
}

// Room for the index text with its padding: 20 characters for the longest
// decimal text, the rest for padding (a pass's widths stay below 11).
constexpr std::ptrdiff_t kIndexRoom = 32;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal text of value so that it ends at end; answers its start.
// Two digits per division: this runs once per row of a pass.
char16_t* writeDecimal(char16_t* end, RunningIndex value) {
  const bool negative = value < 0;
  auto magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  while (magnitude >= 100) {
    const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--end = static_cast<char16_t>(kDigitPairs[pair + 1]);
    *--end = static_cast<char16_t>(kDigitPairs[pair]);
  }
  if (magnitude >= 10) {
    *--end = static_cast<char16_t>(kDigitPairs[magnitude * 2 + 1]);
    *--end = static_cast<char16_t>(kDigitPairs[magnitude * 2]);
  } else {
    *--end = static_cast<char16_t>(u'0' + magnitude);
  }
  if (negative) *--end = u'-';
  return end;
}

char16_t* writeLetters(char16_t* end, RunningIndex& index) {
  auto value = static_cast<std::uint32_t>(index);
  const Text letters = letterText(value);  // at most 7 letters: no allocation
  index = value;
  return std::copy_backward(letters.begin(), letters.end(), end);
}

// The index text of one row, written into the kIndexRoom characters at
// buffer; only padding wider than that goes through wide (and the answer then
// refers to it). A negative number keeps its sign in front: the zeros go
// between the sign and the digits, and the width counts the sign, as
// printf's "%0*d" does, so every text of a pass still has the same length.
TextView writeIndexText(char16_t* buffer, RunningIndex& index, int width, IndexMode mode, Text& wide) {
  char16_t* const end = buffer + kIndexRoom;
  char16_t* first = mode.numbers ? writeDecimal(end, index) : writeLetters(end, index);
  const std::ptrdiff_t padding = mode.automaticDigit ? width - (end - first) : 0;
  if (padding <= 0) return TextView(first, static_cast<std::size_t>(end - first));
  const char16_t padChar = mode.numbers ? u'0' : u'A';
  const bool sign = *first == u'-';
  char16_t* const digits = sign ? first + 1 : first;
  if (padding > first - buffer) {
    wide.assign(sign ? 1 : 0, u'-');
    wide.append(static_cast<std::size_t>(padding), padChar);
    wide.append(digits, static_cast<std::size_t>(end - digits));
    return wide;
  }
  first = digits;
  for (std::ptrdiff_t n = 0; n < padding; ++n) *--first = padChar;
  if (sign) *--first = u'-';
  return TextView(first, static_cast<std::size_t>(end - first));
}

// Whether text holds a "/". Old names are scanned once per row of a pass:
// every character is counted, with no early exit, so that the compiler
// checks many at a time.
bool holdsSlash(TextView text) {
  std::size_t slashes = 0;
  for (const char16_t c : text) slashes += c == u'/' ? 1 : 0;
  return slashes != 0;
}

}  // namespace

IndexMode indexModeOf(const NamingSettings& settings) {
  return {settings.Numeric == 1, settings.AutomaticDigit == 1};
}

void appendIndexText(Text& out, RunningIndex& index, int width, IndexMode mode) {
  char16_t buffer[kIndexRoom];
  Text wide;
  out.append(writeIndexText(buffer, index, width, mode, wide));
}

Text indexText(RunningIndex& index, int width, IndexMode mode) {
  Text out;
  appendIndexText(out, index, width, mode);
  return out;
}

NameComposer::NameComposer(TextView format, IndexMode mode, int width, const FixNameRules& fixRules)
    : format_(format),
      mode_(mode),
      width_(width),
      fixRules_(usesOldName(format) && fixRules.isActive() ? &fixRules : nullptr) {
  // Marker positions never overlap: a marker's second character is not "/".
  std::size_t from = 0;
  for (std::size_t at = 0; at + 1 < format.size(); ++at) {
    if (format[at] != u'/') continue;
    const char16_t kind = format[at + 1];
    if (kind != u'i' && kind != u'I' && kind != u'n' && kind != u'N') continue;
    if (at > 0 && format[at - 1] == u'/') slashBeforeMarker_ = true;
    if (kind == u'n') hasLowerOldNameMarker_ = true;
    const bool index = kind == u'i' || kind == u'I';
    ++(index ? indexMarkers_ : oldNameMarkers_);
    pieces_.push_back({format.substr(from, at - from), index ? Piece::kIndex : Piece::kOldName});
    from = at + 2;
    ++at;
  }
  pieces_.push_back({format.substr(from), Piece::kEnd});
  literalLength_ = format.size() - 2 * (indexMarkers_ + oldNameMarkers_);
}

// The markers are replaced in four steps ("/i", "/I", "/n", "/N"), each
// scanning the result of the one before; only a step's own inserted text is
// not scanned again. So a later step can find a marker that an earlier one
// formed: an old name holding "/N" put in by "/n" is replaced again by "/N";
// "//i" with the index "IB" becomes "/IB", whose "/I" the next step replaces.
//
// A new marker needs a "/" right in front of the inserted text or inside it.
// Index texts hold no "/"; so when the format has no "/" right before a
// marker and no old name holding "/" goes in through "/n", every step finds
// exactly the format's own markers, and replacing them all in one pass gives
// the same name.
void NameComposer::compose(Text& out, TextView oldName, TextView extension, RunningIndex& index) {
  const TextView indexChars = indexTextOf(index);
  if (fixRules_) {
    fixedOldName_.assign(oldName);
    applyFixNameRules(*fixRules_, fixedOldName_);
    oldName = fixedOldName_;
  }
  if (slashBeforeMarker_ || (hasLowerOldNameMarker_ && holdsSlash(oldName))) {
    composeStepByStep(out, indexChars, oldName);
    out.append(extension);
  } else {
    composeInOnePass(out, indexChars, oldName, extension);
  }
}

TextView NameComposer::indexTextOf(RunningIndex& index) {
  static_assert(DecimalCounter::kRoom == kIndexRoom);
  DecimalCounter& counter = counter_;
  const std::ptrdiff_t shown = mode_.automaticDigit ? width_ : 0;
  if (!mode_.numbers || index < 0 || shown > kIndexRoom) {
    counter.value = -1;
    return writeIndexText(counter.chars, index, width_, mode_, wideIndexText_);
  }
  if (counter.value >= 0 && index == counter.value + 1) {
    // Stops at the latest at the "0" in front of the longest decimal text.
    std::ptrdiff_t at = kIndexRoom - 1;
    for (; counter.chars[at] == u'9'; --at) counter.chars[at] = u'0';
    ++counter.chars[at];
    counter.first = std::min(counter.first, at);
  } else {
    std::fill(std::begin(counter.chars), std::end(counter.chars), u'0');
    counter.first = writeDecimal(std::end(counter.chars), index) - counter.chars;
  }
  counter.value = index;
  const std::ptrdiff_t start = std::min(counter.first, kIndexRoom - shown);
  return TextView(counter.chars + start, static_cast<std::size_t>(kIndexRoom - start));
}

// The length is known before the first character: one resize (which fills
// only what the previous name did not already cover) and plain copies are
// cheaper than an append per piece.
void NameComposer::composeInOnePass(Text& out, TextView indexChars, TextView oldName,
                                    TextView extension) const {
  out.resize(literalLength_ + indexMarkers_ * indexChars.size() + oldNameMarkers_ * oldName.size() +
             extension.size());
  char16_t* at = out.data();
  for (const Piece& piece : pieces_) {
    at = std::copy(piece.literal.begin(), piece.literal.end(), at);
    if (piece.then == Piece::kIndex)
      at = std::copy(indexChars.begin(), indexChars.end(), at);
    else if (piece.then == Piece::kOldName)
      at = std::copy(oldName.begin(), oldName.end(), at);
  }
  std::copy(extension.begin(), extension.end(), at);
}

void NameComposer::composeStepByStep(Text& out, TextView indexChars, TextView oldName) {
  out.clear();
  appendReplacing(out, format_, u"/i", indexChars);
  substitute(out, u"/I", indexChars);
  substitute(out, u"/n", oldName);
  substitute(out, u"/N", oldName);
}

void NameComposer::substitute(Text& text, TextView marker, TextView with) {
  if (text.find(marker) == Text::npos) return;
  scratch_.clear();
  appendReplacing(scratch_, text, marker, with);
  text.swap(scratch_);
}

Text composeNewName(TextView format, TextView oldName, TextView extension, RunningIndex& index,
                    int width, IndexMode mode, const FixNameRules& fixRules) {
  Text name;
  NameComposer(format, mode, width, fixRules).compose(name, oldName, extension, index);
  return name;
}

}  // namespace kavrin
