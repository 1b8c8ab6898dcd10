/*
 * Gives the number by which the main dialog's logic addresses each control. The same numbers key
 * the main window's rows in the tip and name tables. There, 1023 (kLoadButton) is the project menu
 * and 1019 (kFormatHelpButton) the format menu. The numbers belong to the main dialog only: other
 * dialogs reuse some of them for other controls.
 */
#pragma once
// The numbers of the main dialog's controls: each control's command number
// and the name the logic addresses it by.

#include "naming/control_numbers.h"

namespace kavrin {

inline constexpr int kCloseCommand = 2;
inline constexpr int kAboutButton = 1009;
inline constexpr int kAddAllButton = 1010;
inline constexpr int kClearAllButton = 1011;
inline constexpr int kAddCheckedButton = 1013;
inline constexpr int kRemoveCheckedButton = 1014;
inline constexpr int kCollapseButton = 1015;
inline constexpr int kDestinationButton = 1016;
inline constexpr int kDownButton = 1017;
inline constexpr int kExploreButton = 1018;
inline constexpr int kFormatHelpButton = 1019;
inline constexpr int kGoButton = 1020;
inline constexpr int kQuickLocationsButton = 1021;
inline constexpr int kHomeButton = 1022;
inline constexpr int kLoadButton = 1023;
inline constexpr int kPreviewButton = 1024;
inline constexpr int kRemoveDuplicatesButton = 1025;
inline constexpr int kRenameButton = 1026;
inline constexpr int kAddSelectedButton = 1027;
inline constexpr int kRemoveSelectedButton = 1028;
inline constexpr int kUndoButton = 1029;
inline constexpr int kUpButton = 1030;
inline constexpr int kUpdateButton = 1031;
inline constexpr int kTopCheck = 1032;
inline constexpr int kAutomaticCheck = 1033;
inline constexpr int kHiddenCheck = 1034;
inline constexpr int kSystemCheck = 1035;
inline constexpr int kChangeDestinationCheck = 1036;
inline constexpr int kDuplicateCheck = 1037;
inline constexpr int kStepEdit = 1044;
inline constexpr int kIndexListControl = 1049;
inline constexpr int kSourceListControl = 1050;
inline constexpr int kProgressBar = 1051;
inline constexpr int kFilesRadio = 1052;
inline constexpr int kFoldersRadio = 1053;
inline constexpr int kStepUpDown = 1054;
inline constexpr int kNumbersRadio = 1055;
inline constexpr int kLettersRadio = 1056;
// Both are labels here, but each shares its tip constant with an edit: 1057 with the suffix edit
// (1039), 1058 with the destination box (1040).
inline constexpr int kSuffixLabel = 1057;
inline constexpr int kDestinationLabel = 1058;
inline constexpr int kFolderTree = 1062;
// Only the main window's button has this number; in Fix Old Name, 1066 is the "No case fix"
// choice.
inline constexpr int kFixNameButton = 1066;
inline constexpr int kCancelButton = 1071;
inline constexpr int kStatusLabel = 1072;

}  // namespace kavrin
