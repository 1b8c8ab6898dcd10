/*
 * Turns a CExcp into a modal message box or a balloon, using the row the error-code table holds
 * for its code to choose the shape, icon, title and text.
 */
#include "ui/validation_report.h"

namespace kavrin {
namespace {

MessageIcon messageIcon(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::Information: return MessageIcon::Information;
    case BalloonIcon::Warning: return MessageIcon::Warning;
    case BalloonIcon::Error: return MessageIcon::Error;
    // None, and any value outside the enum, maps to MessageIcon::None.
    case BalloonIcon::None: break;
  }
  return MessageIcon::None;
}

// Fixed uses the row's own title, Detail the caller's detail, and None an empty view.
TextView title(const ErrorCodeRow& row, TextView detail) {
  switch (row.titleKind) {
    case ReportTitle::Fixed: return row.title;
    case ReportTitle::Detail: return detail;
    case ReportTitle::None: break;
  }
  return {};
}

}  // namespace

BalloonHandle showValidationError(WindowKit& kit, const CExcp& excp, TextView detail) {
  const ErrorCodeRow* row = findErrorCode(excp.code);
  // An unknown code still shows an error balloon, with no title and the code's number as its text.
  if (row == nullptr) {
    // Only a fault of ours raises a code outside the table; still say something.
    return kit.showBalloon(excp.control, BalloonIcon::Error, {}, u"Error #" + fromInt(excp.code));
  }
  if (row->shape == ReportShape::MessageBox) {
    kit.messageBox(row->text, title(*row, detail), messageIcon(row->icon), MessageButtons::Ok);
    // A message box leaves no balloon, so 0 tells the caller there is nothing to close.
    return 0;
  }
  return kit.showBalloon(excp.control, row->icon, title(*row, detail), row->text);
}

}  // namespace kavrin
