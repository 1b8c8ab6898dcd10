/*
 * Builds the screen reader's name and description for each reachable control of a dialog.
 * accessibleTexts lists the dialog itself first, then walks the template in order. For each
 * control, textOf looks in kNames by dialog and control number. Whatever the row leaves null is
 * filled from the template text through plainName, or from the dialog's tip with its line breaks
 * made spaces. Rows need both numbers because one control number names different controls in
 * different dialogs: 1066 is "Fix old names" in the main window and "No case fix" in Fix Old Name.
 */
#include "ui/control_names.h"

namespace kavrin {
namespace {

constexpr int kMainDialogNumber = 1008;
constexpr int kFixNameDialogNumber = 233;
constexpr int kAboutDialogNumber = 1000;
// Stands for the dialog itself, both in kNames and as the control of its AccessibleText.
constexpr int kDialogItself = 0;

// A name or a description left out (null) comes from the template's text or
// from the control's tip.
struct NameRow {
  int dialog;
  int control;
  const char16_t* name;
  const char16_t* description = nullptr;
  const char16_t* upArrow = nullptr;
  const char16_t* downArrow = nullptr;
};

constexpr NameRow kNames[] = {
    // The main window. Its edits are named by the labels beside them; the
    // path box and the destination box have no label of their own that
    // tells them apart ("Path" is the destination's).
    {kMainDialogNumber, kDialogItself, nullptr, u"Batch renamer: number a folder's files or folders"},
    {kMainDialogNumber, 1042, u"Path"},
    {kMainDialogNumber, 1020, u"Go"},
    {kMainDialogNumber, 1021, u"Quick locations",
     u"Go to the desktop, the documents or the home folder, or explore the current folder"},
    {kMainDialogNumber, 1022, u"Home"},
    {kMainDialogNumber, 1031, u"Update drives"},
    {kMainDialogNumber, 1015, u"Collapse tree"},
    {kMainDialogNumber, 1062, u"Source tree"},
    {kMainDialogNumber, 1034, u"Hidden files"},
    {kMainDialogNumber, 1035, u"System files"},
    {kMainDialogNumber, 1050, u"Source list"},
    {kMainDialogNumber, 1027, u"Add selected"},
    {kMainDialogNumber, 1028, u"Remove selected"},
    {kMainDialogNumber, 1013, u"Add checked"},
    {kMainDialogNumber, 1014, u"Remove checked"},
    {kMainDialogNumber, 1010, u"Add all"},
    {kMainDialogNumber, 1011, u"Remove all"},
    {kMainDialogNumber, 1040, u"Destination path"},
    {kMainDialogNumber, 1016, u"Destination"},
    {kMainDialogNumber, 1018, u"Explore destination"},
    {kMainDialogNumber, 1049, u"Index list"},
    {kMainDialogNumber, 1051, u"Progress", u"Progress of the running operation"},
    {kMainDialogNumber, 1071, u"Cancel", u"Stop the running operation"},
    {kMainDialogNumber, 1032, u"Always on top"},
    {kMainDialogNumber, 1036, u"Change destination"},
    {kMainDialogNumber, 1037, u"Permit duplicates"},
    {kMainDialogNumber, 1025, u"Remove duplicates"},
    {kMainDialogNumber, 1023, u"Project menu",
     u"Save or load a project, set or reset the default settings"},
    {kMainDialogNumber, 1052, u"Files"},
    {kMainDialogNumber, 1053, u"Folders"},
    {kMainDialogNumber, 1055, u"Numbers"},
    {kMainDialogNumber, 1056, u"Letters"},
    {kMainDialogNumber, 1033, u"Automatic digits"},
    {kMainDialogNumber, 1066, u"Fix old names"},
    {kMainDialogNumber, 1043, u"Start from", u"The index of the first item"},
    {kMainDialogNumber, 1041, u"Format"},
    {kMainDialogNumber, 1019, u"Format menu", u"Format presets and the format help"},
    {kMainDialogNumber, 1039, u"Suffix"},
    {kMainDialogNumber, 1030, u"Move up"},
    {kMainDialogNumber, 1017, u"Move down"},
    {kMainDialogNumber, 1044, u"Step"},
    {kMainDialogNumber, 1054, u"Set step", nullptr, u"Increase step", u"Decrease step"},
    {kMainDialogNumber, 1026, u"Rename"},
    {kMainDialogNumber, 1029, u"Undo"},
    {kMainDialogNumber, 1009, u"About", u"The program's version, author and home page"},

    // Fix Old Name.
    {kFixNameDialogNumber, kDialogItself, nullptr, u"Rules that clean the old names before they take the place of /n"},
    {kFixNameDialogNumber, 1068, u"Replace"},
    {kFixNameDialogNumber, 1067, u"With"},
    {kFixNameDialogNumber, 1058, u"Remove numbers"},
    {kFixNameDialogNumber, 1045, u"Remove from beginning"},
    {kFixNameDialogNumber, 1057, u"Set characters to remove from beginning", nullptr,
     u"Remove one more from beginning", u"Remove one fewer from beginning"},
    {kFixNameDialogNumber, 1059, u"Remove from end"},
    {kFixNameDialogNumber, 1056, u"Set characters to remove from end", nullptr, u"Remove one more from end",
     u"Remove one fewer from end"},
    {kFixNameDialogNumber, 1066, u"No case fix"},
    {kFixNameDialogNumber, 1063, u"Standard English letters case"},
    {kFixNameDialogNumber, 1064, u"First letter to upper case"},
    {kFixNameDialogNumber, 1065, u"First letter in each word upper case"},
    {kFixNameDialogNumber, 1, u"OK", u"Apply the rules and close"},
    {kFixNameDialogNumber, 1070, u"Apply", u"Apply the rules"},
    {kFixNameDialogNumber, 1069, u"Reset", u"Clear every rule; Apply or OK makes it so"},

    // About: a box without a title bar, named all the same.
    {kAboutDialogNumber, kDialogItself, u"About Kavrin", u"Click anywhere outside the links to close"},
    {kAboutDialogNumber, 1002, nullptr, u"Write to the author"},
    {kAboutDialogNumber, 1003, nullptr, u"Open the home page"},
};

// This is a linear search where the first match wins. It returns null when the pair has no row,
// and then both texts come from the template and the tips.
const NameRow* findRow(int dialog, int control) {
  for (const NameRow& row : kNames)
    if (row.dialog == dialog && row.control == control) return &row;
  return nullptr;
}

// A tip's line breaks are where its window wraps; read aloud they are spaces.
Text spoken(TextView tip) {
  Text text(tip);
  for (char16_t& c : text)
    if (c == u'\n') c = u' ';
  return text;
}

Text tipOf(const std::vector<ControlTip>& tips, int control) {
  for (const ControlTip& tip : tips)
    if (tip.control == control) return spoken(tip.text);
  return {};
}

Text orEmpty(const char16_t* text) { return text != nullptr ? Text(text) : Text(); }

AccessibleText textOf(const DialogTemplate& dialog, int control, TextView shown, const std::vector<ControlTip>& tips) {
  const NameRow* row = findRow(dialog.number, control);
  AccessibleText text;
  text.control = control;
  text.name = row != nullptr && row->name != nullptr ? Text(row->name) : plainName(shown);
  // The tip is searched by control number alone, so tips must be this dialog's own list or another
  // dialog's tip could be read.
  text.description = row != nullptr && row->description != nullptr ? Text(row->description) : tipOf(tips, control);
  // Arrow texts come only from a row; without one they stay empty. Only the two up-down rows give
  // them.
  if (row != nullptr) {
    text.upArrow = orEmpty(row->upArrow);
    text.downArrow = orEmpty(row->downArrow);
  }
  return text;
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

bool isNamedKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::EtchedLine:
    case ControlKind::EtchedFrame:
    case ControlKind::SunkenFrame:
      return false;
    default:
      return true;
  }
}

Text plainName(TextView text) {
  Text name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping one unit drops the marker and keeps the unit after it: "&About" gives "About" and
    // "A&&B" gives "A&B". A lone '&' at the very end is kept, because no unit follows it.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;  // the marker, or the first of "&&"
    name += text[i];
  }
  // Tags are removed after the markers, every occurrence of each, so "<a>Check for Update</a>"
  // gives "Check for Update".
  for (const TextView tag : {TextView(u"<a>"), TextView(u"</a>")})
    for (std::size_t at = name.find(tag); at != Text::npos; at = name.find(tag)) name.erase(at, tag.size());
  std::size_t first = 0;
  std::size_t end = name.size();
  while (first < end && isSpace(name[first])) ++first;
  while (end > first && isSpace(name[end - 1])) --end;
  return name.substr(first, end - first);
}

std::vector<AccessibleText> accessibleTexts(const DialogTemplate& dialog, const std::vector<ControlTip>& tips) {
  std::vector<AccessibleText> texts;
  // The dialog's caption is its shown text. The About box's caption is empty, so its kNames row
  // supplies "About Kavrin".
  texts.push_back(textOf(dialog, kDialogItself, dialog.caption, tips));
  for (const ControlTemplate& c : dialog.controls)
    if (c.number != kNoNumber && isNamedKind(c.kind)) texts.push_back(textOf(dialog, c.number, c.text, tips));
  return texts;
}

}  // namespace kavrin
