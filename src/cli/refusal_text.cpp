/*
 * Turns a refused check into one line. The line holds the option that matches the report's edit
 * control, then the report's title, then its text. The parts are joined by ": " and any empty part
 * is left out; oneLine then folds the result. A control missing from kControlOptions adds no
 * option.
 */
#include "cli/refusal_text.h"

#include "naming/control_numbers.h"

namespace kavrin::cli {
namespace {

struct ControlOption {
  int control;
  TextView option;
};

// The edit fields a report may point at, by the option that stands for each.
constexpr ControlOption kControlOptions[] = {
    {kFormatEdit, u"--format"},
    {kStartFromEdit, u"--start"},
    {kSuffixEdit, u"--suffix"},
    {kDestinationEdit, u"--to"},
};

TextView optionOf(int control) {
  for (const ControlOption& each : kControlOptions)
    if (each.control == control) return each.option;
  return {};
}

}  // namespace

// "  a\n\tb  " becomes "a b": leading blanks are dropped, each run of blanks becomes one blank,
// and a trailing blank is trimmed.
Text oneLine(TextView text) {
  Text line;
  for (const char16_t c : text) {
    const bool blank = c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
    if (blank && (line.empty() || line.back() == u' ')) continue;
    line += blank ? u' ' : c;
  }
  while (!line.empty() && line.back() == u' ') line.pop_back();
  return line;
}

Text refusalLine(const CExcp& excp, TextView detail) {
  Text line(optionOf(excp.control));
  const ErrorCodeRow* row = findErrorCode(excp.code);
  // By the row's titleKind, the title comes from the caller's detail, from the row's own title, or
  // is left empty.
  const TextView title = row == nullptr                            ? TextView()
                         : row->titleKind == ReportTitle::Detail ? detail
                         : row->titleKind == ReportTitle::Fixed  ? TextView(row->title)
                                                                 : TextView();
  // An unknown code has no title, and its text is the number: code 42 gives "Error #42".
  const Text text = row == nullptr ? u"Error #" + fromInt(excp.code) : Text(row->text);
  for (const TextView part : {title, TextView(text)}) {
    if (part.empty()) continue;
    if (!line.empty()) line += u": ";
    line += part;
  }
  return oneLine(line);
}

}  // namespace kavrin::cli
