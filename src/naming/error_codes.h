#pragma once
// The error record of a refused check or command, and the table that turns
// its code into a report: where it points, how it is shown, and its texts.

#include <cstdint>
#include <span>

#include "platform/text.h"
#include "platform/report_kinds.h"

namespace kavrin {

// The codes of the table. 4 and 5 are not used.
enum ErrorCode : std::int32_t {
  kErrSuffixCharacter = 1,      // typing "Suffix:": a forbidden character
  kErrStartNotNumber = 2,       // typing "Start From:", numbers: not a digit
  kErrNoItems = 3,              // a pass over an empty index list
  kErrFormatEmpty = 6,          // full "Format:": empty
  kErrFormatExpression = 7,     // full "Format:": "/" not followed by i, I, n, N
  kErrFormatNoIndex = 8,        // full "Format:": neither "/i" nor "/I"
  kErrFormatCharacter = 9,      // "Format:": a forbidden character
  kErrStartReserved = 10,       // full "Start From:": UX, AUX, CON, NUL, PRN
  kErrStartNotLetter = 11,      // typing "Start From:", letters: not a letter
  kErrStartLeadingA = 12,       // full "Start From:": A in front of other letters
  kErrStartInnerA = 13,         // full "Start From:": A between letters
  kErrDestinationEmpty = 14,    // destination mode without a destination
  kErrDestinationMissing = 15,  // destination is not a folder
  kErrStartNumberRange = 16,    // full "Start From:", numbers: beyond signed 32 bits
  kErrStartLetterValue = 17,    // full "Start From:", letters: not letters, or above QWWFQYU
  kErrNumberIndexRange = 18,    // the last index of a pass beyond 2147483647
  kErrLetterIndexRange = 19,    // the last index of a pass beyond QWWFQYU
};

// Raised inside a command and caught at its top. `result` belongs to the
// report; throwers leave it at 0. `control` is the control number the report
// points at (kMainWindow for code 3).
struct CExcp {
  std::int32_t code = 0;
  std::uint32_t result = 0;
  int control = kMainWindow;
};

enum class ReportShape { Balloon, MessageBox };

// Where a report's title comes from: the fixed text of the row, the caller's
// errorDetail, or no title at all.
enum class ReportTitle { Fixed, Detail, None };

struct ErrorCodeRow {
  std::int32_t code;
  int control;
  ReportShape shape;
  BalloonIcon icon;  // a message box gets the matching message icon
  ReportTitle titleKind;
  const char16_t* title;  // the fixed title; empty for Detail and None
  const char16_t* text;
};

std::span<const ErrorCodeRow> errorCodeTable();

// The row of code, or nullptr for a code the table does not hold.
const ErrorCodeRow* findErrorCode(std::int32_t code);

// The record for code, pointing at the table's control for it.
CExcp makeExcp(std::int32_t code);

}  // namespace kavrin
