/*
 * Keeps each dialog's tips as constant rows and hands them out as a fresh vector of ControlTip, in
 * row order. Only the main window's list depends on an argument: mainDialogTips copies the rows
 * and then appends the home folder to the path box's tip. Controls that belong together, such as a
 * label and its edit or an edit and its up-down, point to one constant so they show the same text.
 */
#include "ui/control_tips.h"

namespace kavrin {
namespace {

struct TipRow {
  int control;
  const char16_t* text;
};

constexpr const char16_t* kDestinationTip = u"Set directory to copy source files or folders to";
// The "\n" breaks the tip's window; control_names reads it aloud as a space.
constexpr const char16_t* kStepTip = u"Set size of step\nThat will effect Up, Down button";
constexpr const char16_t* kSuffixTip = u"Set suffix for files";
// The row with this number is the one whose tip mainDialogTips extends with the home folder.
constexpr int kPathBox = 1042;

constexpr TipRow kMainTips[] = {
    {1036,
     u"Copy the source files or folders to a new destination, then apply the operations on the "
     u"copied data"},
    {1032, u"Make application window the top of all other windows"},
    {1025, u"Remove duplicate items"},
    {1037, u"Permit items duplication"},
    {1023, u"Drop project menu"},
    {1052, u"Index files"},
    {1053, u"Index folders"},
    {1033, u"Generate digits to fit the index"},
    {1055, u"Use numbers as index"},
    {1056, u"Use letters as index"},
    {1066,
     u"Fix old names then do rename.\nThis dialog will not be valuable if /n expression is not "
     u"used in format!"},
    {1041, u"Please check help (?)"},
    {1039, kSuffixTip},
    {1057, kSuffixTip},
    {1024, u"Preview existing settings to the files on the list"},
    {1017, u"Move selected items Down"},
    {1030, u"Move selected items Up"},
    {1054, kStepTip},
    {1044, kStepTip},
    {1029, u"Undo the last rename operation"},
    {1026, u"Run Preview and apply it"},
    {1018, u"Explore distention in windows explorer"},
    {1016, kDestinationTip},
    {1040, kDestinationTip},
    {1058, kDestinationTip},
    {1049, u"Index List"},
    {kPathBox, u"Set path or use system variables as %HOME% == "},
    {1020, u"Go or Refresh if the same path"},
    {1062, u"Source Tree"},
    {1022, u"Set default directory"},
    {1015, u"Close all directories"},
    {1031, u"Detect any drive updates, like inserting a flash memory"},
    {1034, u"Show hidden files"},
    {1035, u"Show system files"},
    {1010, u"Add all to index list"},
    {1011, u"Remove all items to index list"},
    {1013, u"Add checked items to index list"},
    {1014, u"Remove checked items to the list"},
    {1027, u"Add selections items to index list"},
    {1028, u"Remove selections items to index list"},
    {1050, u"Source List"},
};

constexpr const char16_t* kFromStartTip =
    u"Remove a number of characters from the beginning of old name.";
constexpr const char16_t* kFromEndTip = u"Remove a number of characters from the end of old name.";

// These numbers are Fix Old Name's own: 1056, 1057, 1058 and 1066 name other controls than in
// kMainTips.
constexpr TipRow kFixNameTips[] = {
    {1066, u"Leave old name's letters case as it."},
    {1063, u"Example: From \u201Ckavrin Is the Best!\u201D to \u201CKavrin is the best!\u201D."},
    {1064, u"Example: From \u201Ckavrin is The Best!\u201D to \u201CKavrin is The Best!\u201D."},
    {1065, u"Example: From \u201Ckavrin is the Best!\u201D to \u201CKavrin Is The Best!\u201D."},
    {1058, u"Remove all numbers from old name."},
    {1068, u"Select part of the old name to replace or remove, in case sensitive mode."},
    {1067,
     u"Set characters to replace selected part with, in case sensitive mode.\nIf this field is "
     u"empty, the selected part will be removed"},
    {1057, kFromStartTip},
    {1045, kFromStartTip},
    {1056, kFromEndTip},
    {1059, kFromEndTip},
};

template <std::size_t N>
std::vector<ControlTip> tipsOf(const TipRow (&rows)[N]) {
  std::vector<ControlTip> tips;
  // N is the row count, so the vector never reallocates while it fills.
  tips.reserve(N);
  for (const TipRow& row : rows) tips.push_back({row.control, row.text});
  return tips;
}

}  // namespace

std::vector<ControlTip> mainDialogTips(TextView homeFolder) {
  std::vector<ControlTip> tips = tipsOf(kMainTips);
  for (ControlTip& tip : tips)
    if (tip.control == kPathBox) tip.text += homeFolder;
  return tips;
}

std::vector<ControlTip> fixNameTips() { return tipsOf(kFixNameTips); }

}  // namespace kavrin
