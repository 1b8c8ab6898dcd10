/*
 * Checks the start, format and suffix template fields in two strengths: keystroke checks test
 * characters only, while full checks also repair and refuse. Each refusal goes through refuse(),
 * which answers false when raising is off and otherwise stores the detail and throws. typed() runs
 * the keystroke check, catches the thrown CExcp, moves the detail out of errorDetail and works out
 * the text to restore. readDecimalStart, startValue and checkIndexRange give a pass its first
 * index and keep the run of indexes in range.
 */
#include "naming/template_checks.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "naming/letter_index.h"

namespace kavrin {
namespace {

constexpr TextView kSuffixForbidden = u"\"*/:<>?\\|";
// A format needs the slash for its markers.
constexpr TextView kFormatForbidden = u"\"*:<>?\\|";
constexpr TextView kReservedWords[] = {u"UX", u"AUX", u"CON", u"NUL", u"PRN"};

Text characterDetail(char16_t c) { return u"Unacceptable Character ' " + Text(1, c) + u" '"; }
Text leadingADetail(TextView checked) {
  // The detail names everything after the leading A: "AB" gives "' B '".
  return u"Unacceptable Characters ' " + Text(checked.substr(1)) + u" '";
}
Text innerADetail() { return u"Unacceptable Characters ' A '"; }

bool isMarkerLetter(char16_t c) { return c == u'i' || c == u'I' || c == u'n' || c == u'N'; }

// The blanks the C runtime skips in front of a number.
bool isLeadingBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Letters are upper-cased before their value is read, so "b" and "B" give the same start.
std::optional<std::int64_t> startValueOf(TextView text, bool numbers) {
  if (numbers) {
    if (const auto start = readDecimalStart(text)) return *start;
  } else if (const auto start = letterValue(toAsciiUpper(text))) {
    return *start;
  }
  return std::nullopt;
}

[[noreturn]] void raise(std::int32_t code) { throw makeExcp(code); }

}  // namespace

TemplateChecks::TemplateChecks(NamingSettings& settings, Text& errorDetail,
                               std::function<void()> writeBack)
    : settings_(settings), errorDetail_(errorDetail), writeBack_(std::move(writeBack)) {}

// With raising off, errorDetail is left untouched. An empty detail keeps whatever errorDetail
// already held.
bool TemplateChecks::refuse(std::int32_t code, bool raiseIt, TextView detail) {
  if (!raiseIt) return false;
  if (!detail.empty()) errorDetail_ = Text(detail);
  raise(code);
}

Text TemplateChecks::defaultStart() const { return settings_.numbers() ? u"1" : u"A"; }

bool TemplateChecks::validateStartFrom(TextView text, bool fullCheck, bool raiseIt) {
  const bool numbers = settings_.numbers();
  const Text upper = toAsciiUpper(text);
  // The text is upper-cased first, so letters mode accepts either case.
  if (!fullCheck) {
    for (char16_t c : upper) {
      if (numbers ? !isAsciiDigit(c) : !isAsciiLetter(c))
        return refuse(numbers ? kErrStartNotNumber : kErrStartNotLetter, raiseIt, characterDetail(c));
    }
    return true;
  }
  if (upper.empty()) {
    // The default goes into the setting, not into text, which this check only reads.
    settings_.StartFrom = defaultStart();
    return true;
  }
  // The comparison uses the upper-cased text, so "con" is refused like "CON".
  if (std::find(std::begin(kReservedWords), std::end(kReservedWords), upper) != std::end(kReservedWords))
    return refuse(kErrStartReserved, raiseIt);
  // Only the first A is located. "BA" passes, "ABC" is refused for its leading A, and "BAB" or
  // "BAA" for an inner one.
  const std::size_t a = upper.find(u'A');
  if (a == 0 && upper.size() > 1) return refuse(kErrStartLeadingA, raiseIt, leadingADetail(upper));
  if (a != Text::npos && a != 0 && a + 1 != upper.size())
    return refuse(kErrStartInnerA, raiseIt, innerADetail());
  // Only a stored setting or a project file gets here with a start that has
  // no value; the pass must not start from a wrapped or made-up one.
  if (!startValueOf(upper, numbers))
    return refuse(numbers ? kErrStartNumberRange : kErrStartLetterValue, raiseIt);
  return true;
}

bool TemplateChecks::scanFormat(TextView format, bool expressions, bool raiseIt) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (kFormatForbidden.find(c) != TextView::npos)
      return refuse(kErrFormatCharacter, raiseIt, characterDetail(c));
    // With expressions on, each slash needs one of i, I, n or N right after it, so "x/y" is
    // refused. At each position the forbidden-character check comes first.
    if (expressions && c == u'/' && (i + 1 == format.size() || !isMarkerLetter(format[i + 1])))
      return refuse(kErrFormatExpression, raiseIt);
  }
  return true;
}

bool TemplateChecks::validateFormat(Text& format, bool fullCheck, bool raiseIt) {
  if (!fullCheck) return scanFormat(format, false, raiseIt);
  if (format.empty()) {
    // The repair and write-back happen even when raising is off, so the caller sees false but a
    // format that is already "/i".
    format = u"/i";
    writeBack_();
    return refuse(kErrFormatEmpty, raiseIt);
  }
  while (!format.empty() && format.back() == u'/') format.pop_back();
  if (!scanFormat(format, true, raiseIt)) return false;
  if (format.find(u"/i") == Text::npos && format.find(u"/I") == Text::npos) {
    // "abc" becomes "/i abc". It is written back before the refusal, so the control shows it
    // either way.
    format.insert(0, u"/i ");
    writeBack_();
    return refuse(kErrFormatNoIndex, raiseIt);
  }
  // A passing format holds "/i" or "/I", so a character other than a blank always remains and the
  // erase stops there.
  format.erase(0, format.find_first_not_of(u' '));
  writeBack_();
  return true;
}

bool TemplateChecks::validateSuffix(TextView text) {
  // The detail is stored even though nothing is raised; typing and repairTemplateTexts decide what
  // to do with it.
  const std::size_t bad = text.find_first_of(kSuffixForbidden);
  if (bad == TextView::npos) return true;
  errorDetail_ = characterDetail(text[bad]);
  return false;
}

void TemplateChecks::checkTyped(TemplateField field, const Text& text) {
  switch (field) {
    case TemplateField::StartFrom:
      validateStartFrom(text, false, true);
      return;
    case TemplateField::Format: {
      // Typing checks leave the text unchanged, but validateFormat takes a mutable Text. Format is
      // stored only when no throw came first.
      Text copy = text;
      validateFormat(copy, false, true);
      settings_.Format = text;
      return;
    }
    case TemplateField::Suffix:
      // validateSuffix has already filled errorDetail, so the raise carries the character's
      // detail.
      if (!validateSuffix(text)) raise(kErrSuffixCharacter);
      settings_.Suffix = text;
      return;
  }
}

Text TemplateChecks::restored(TemplateField field, const Text& text) {
  switch (field) {
    case TemplateField::StartFrom:
      // The refused keystroke is taken to be the last character.
      settings_.StartFrom = text.empty() ? Text() : text.substr(0, text.size() - 1);
      if (settings_.StartFrom.empty()) settings_.StartFrom = defaultStart();
      return settings_.StartFrom;
    case TemplateField::Format: return settings_.Format;
    case TemplateField::Suffix: return settings_.Suffix;
  }
  return {};
}

std::optional<TypingRefusal> TemplateChecks::typed(TemplateField field, const Text& text) {
  try {
    checkTyped(field, text);
    return std::nullopt;
  } catch (const CExcp& excp) {
    // errorDetail is emptied as it is moved into the refusal. restored runs afterwards, because
    // for "Start From:" it also rewrites the setting.
    TypingRefusal refusal{excp, std::exchange(errorDetail_, Text()), Text()};
    refusal.restored = restored(field, text);
    return refusal;
  }
}

std::optional<std::int32_t> readDecimalStart(TextView text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t i = 0;
  while (i < text.size() && isLeadingBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::int64_t value = 0;
  for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    // Stopping just past kMax + 1 keeps value * 10 + 9 well inside 64 bits. It also lets
    // "-2147483648" read, while "2147483648" is refused below once the sign is known.
    if (value > kMax + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > kMax) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> startValue(const NamingSettings& settings) {
  return startValueOf(settings.StartFrom, settings.numbers());
}

void checkIndexRange(const NamingSettings& settings, std::size_t rowCount) {
  // With no rows nothing is checked, not even whether the start has a value.
  if (rowCount == 0) return;
  const bool numbers = settings.numbers();
  const std::optional<std::int64_t> start = startValue(settings);
  if (!start) raise(numbers ? kErrStartNumberRange : kErrStartLetterValue);
  // Far more rows than any index can count; keeps the sums below in range.
  constexpr std::size_t kCountable = std::size_t{1} << 33;
  if (rowCount > kCountable) raise(numbers ? kErrNumberIndexRange : kErrLetterIndexRange);
  // Start 2147483640 with 10 rows gives last 2147483649, beyond the signed 32-bit maximum, so
  // numbers mode refuses it.
  std::int64_t last = *start + static_cast<std::int64_t>(rowCount) - 1;
  if (numbers) {
    if (last > std::numeric_limits<std::int32_t>::max()) raise(kErrNumberIndexRange);
    return;
  }
  // Each reserved value met on the way pushes every later row one further;
  // they are ascending, so one pass finds all that the growing range reaches.
  for (std::uint32_t reserved : kReservedLetterValues) {
    // If the reserved values were 3 and 6, start 1 with 5 rows moves last from 5 to 6 at 3, and
    // then to 7 at 6.
    if (*start <= reserved && reserved <= last) ++last;
  }
  if (last > std::int64_t{kLargestLetterValue}) raise(kErrLetterIndexRange);
}

}  // namespace kavrin
