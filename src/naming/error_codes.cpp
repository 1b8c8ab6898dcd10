/*
 * Maps each error code to its report: the control it points at, balloon or message box, icon,
 * where the title comes from, and the texts. findErrorCode finds a code's row in the static table,
 * and makeExcp builds the thrown record from that row. A code with no row makes the record point
 * at the main window. errorCodeTable hands out the same static rows as a span, so they outlive
 * every caller.
 */
#include "naming/error_codes.h"

#include <algorithm>

#include "naming/control_numbers.h"

namespace kavrin {
namespace {

// Short aliases keep each row compact; only the kErrNoItems row is a message box, so it spells its
// shape out.
constexpr auto B = ReportShape::Balloon;
constexpr auto W = BalloonIcon::Warning;
constexpr auto E = BalloonIcon::Error;
constexpr auto Fixed = ReportTitle::Fixed;
// Detail and NoTitle rows carry an empty title; a Detail title comes from the caller's errorDetail
// instead.
constexpr auto Detail = ReportTitle::Detail;
constexpr auto NoTitle = ReportTitle::None;

// The texts are shown to the user exactly as they stand, misspellings included.
constexpr ErrorCodeRow kTable[] = {
    {kErrSuffixCharacter, kSuffixEdit, B, W, Detail, u"",
     u"You can not use any of the following characters:   \\ / : * ? \" < > |"},
    {kErrStartNotNumber, kStartFromEdit, B, W, Detail, u"", u"You can only type numbers here."},
    {kErrNoItems, kMainWindow, ReportShape::MessageBox, W, Fixed, u"Kavrin", u"No Item has been found!"},
    {kErrFormatEmpty, kFormatEdit, B, W, Fixed, u"Set Format", u"Error #6 You must set a format text!"},
    {kErrFormatExpression, kFormatEdit, B, E, Fixed, u"Check Format...",
     u"Format error, you just can use the flawing expressions\n\t/i\tSet number\n\t/n\tSet file name"
     u"\n\nExample1:     IMAGE00 /i\nExample2:     /i Song /n"},
    {kErrFormatNoIndex, kFormatEdit, B, E, Fixed, u"Check Format...",
     u"Error #8 You must use at least one /i expression\n See Help ( ? )"},
    {kErrFormatCharacter, kFormatEdit, B, W, Detail, u"",
     u"You can not use any of the following characters:   \\ : * ? \" < > |"},
    {kErrStartReserved, kStartFromEdit, B, E, NoTitle, u"",
     u"You can not use any of the following words:   UX, AUX, CON, NULL, PRN\n"
     u" Because of windows file naming limits."},
    {kErrStartNotLetter, kStartFromEdit, B, W, Detail, u"", u"You can only type letters here."},
    {kErrStartLeadingA, kStartFromEdit, B, W, Detail, u"", u"\u201cA\u201d at the beginning must be set alone"},
    {kErrStartInnerA, kStartFromEdit, B, W, Detail, u"", u"\u201cA\u201d cannot be between letters"},
    {kErrDestinationEmpty, kDestinationEdit, B, E, Fixed, u"Destination Error", u"Destination path must be set!"},
    {kErrDestinationMissing, kDestinationEdit, B, E, Fixed, u"Destination Error", u"Destination path not found!"},
    // A stored setting or a project file can bring start values that typing
    // never could; the pass refuses them rather than write a wrong name.
    {kErrStartNumberRange, kStartFromEdit, B, E, Fixed, u"Check Start From...",
     u"The start number must lie between -2147483648 and 2147483647."},
    {kErrStartLetterValue, kStartFromEdit, B, E, Fixed, u"Check Start From...",
     u"The start must be written in the letters A to Z only,\n and can not be larger than QWWFQYU."},
    {kErrNumberIndexRange, kStartFromEdit, B, E, Fixed, u"Too Many Items",
     u"The index of the last item would be larger than 2147483647.\n Choose a smaller start number or fewer items."},
    {kErrLetterIndexRange, kStartFromEdit, B, E, Fixed, u"Too Many Items",
     u"The index of the last item would be larger than QWWFQYU.\n Choose a smaller start or fewer items."},
};

}  // namespace

std::span<const ErrorCodeRow> errorCodeTable() { return kTable; }

// Linear scan over the rows. Each code appears in one row only, so the first match is the only
// one; a code the table skips, such as 4, finds nothing.
const ErrorCodeRow* findErrorCode(std::int32_t code) {
  const auto* row = std::find_if(std::begin(kTable), std::end(kTable),
                                 [code](const ErrorCodeRow& r) { return r.code == code; });
  // The end iterator means no match and is turned into nullptr, so callers never receive a
  // past-the-end pointer.
  return row == std::end(kTable) ? nullptr : row;
}

// The control is the only field taken from the row. For example, makeExcp(kErrFormatEmpty) gives
// {6, 0, kFormatEdit}, while makeExcp(4) gives {4, 0, kMainWindow}.
CExcp makeExcp(std::int32_t code) {
  const ErrorCodeRow* row = findErrorCode(code);
  return CExcp{code, 0, row ? row->control : kMainWindow};
}

}  // namespace kavrin
