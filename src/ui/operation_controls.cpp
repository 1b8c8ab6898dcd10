/*
 * Switches the main window's controls off before an operation and back on after it, and shows or
 * hides the progress bar with its status label. setOperationControls is called with false before
 * the body runs and with true after it. Painting is held from the first call until the second, so
 * the calls must come in pairs. The kAlways and kWhateverGroup sets follow every call,
 * kDestination only in destination mode, and kTemplate only for groups 1026, 1029 and -1.
 * restoreFocus belongs after the enabling call, because it checks which controls are on.
 */
#include "ui/operation_controls.h"

#include "platform/window_kit.h"
#include "ui/control_numbers.h"

namespace kavrin {
namespace {

// Path bar, tree, source list with its filters, transfer buttons, index list.
constexpr int kAlways[] = {kQuickLocationsButton, kGoButton, kHomeButton, kUpdateButton,
                           kCollapseButton, kFolderTree, kCurrentPathEdit, kSourceListControl,
                           kHiddenCheck, kSystemCheck, kAddAllButton, kAddCheckedButton,
                           kAddSelectedButton, kRemoveSelectedButton, kRemoveCheckedButton,
                           kClearAllButton, kIndexListControl};

// Only while destination mode is on; otherwise they keep what the mode set.
constexpr int kDestination[] = {kDestinationEdit, kDestinationButton, kExploreButton, kDuplicateCheck,
                                kRemoveDuplicatesButton};

// Only for rename, undo and the group -1 operations: adding keeps the
// template editable.
constexpr int kTemplate[] = {kNumbersRadio, kLettersRadio, kAutomaticCheck, kFixNameButton,
                             kStartFromEdit, kFormatEdit, kSuffixEdit};

constexpr int kWhateverGroup[] = {kChangeDestinationCheck, kLoadButton, kFilesRadio, kFoldersRadio,
                                  kPreviewButton, kStepEdit, kStepUpDown, kUpButton, kDownButton,
                                  kRenameButton};

// Takes the array by reference so N is deduced and no size travels with it.
template <std::size_t N>
void enableAll(WindowKit& kit, const int (&controls)[N], bool enable) {
  for (int control : controls) kit.setEnabled(control, enable);
}

// Group 0 (adding) and any other number answer false, so those operations leave the template
// controls as they were.
bool switchesTemplate(int group) { return group == 1026 || group == 1029 || group == -1; }

}  // namespace

void setOperationControls(WindowKit& kit, bool enable, int group, OperationControlState state) {
  // Painting is held only by a disabling call and released only by an enabling one; an unpaired
  // call leaves it held.
  if (!enable) kit.holdPaint(true);
  enableAll(kit, kAlways, enable);
  kit.setRedraw(kIndexListControl, enable);
  if (state.destinationMode) enableAll(kit, kDestination, enable);
  if (switchesTemplate(group)) enableAll(kit, kTemplate, enable);
  enableAll(kit, kWhateverGroup, enable);
  // Undo ignores enable: it is on during a run too whenever undo is available.
  kit.setEnabled(kUndoButton, state.undoAvailable);
  // Cancel is the reverse of the rest: on only while the others are off.
  kit.setEnabled(kCancelButton, !enable);
  if (enable) kit.holdPaint(false);
}

void restoreFocus(WindowKit& kit, int focusedBefore) {
  if (focusedBefore == kMainWindow) return;
  // Example: the Undo button had the focus, and after an undo it stays off, so the focus goes to
  // the index list instead.
  kit.setFocus(kit.isEnabled(focusedBefore) ? focusedBefore : kIndexListControl);
}

void showProgress(WindowKit& kit, bool show, int range, TextView text) {
  if (show) {
    kit.setProgressRange(kProgressBar, range);
    kit.setProgressPosition(kProgressBar, 0);
    kit.setControlText(kStatusLabel, text);
  } else {
    // Position 0 is set on both paths, so the bar never keeps its last position between
    // operations.
    kit.setControlText(kStatusLabel, u"Kavrin:");
    kit.setProgressPosition(kProgressBar, 0);
  }
  kit.setEnabled(kStatusLabel, show);
  kit.setEnabled(kProgressBar, show);
}

}  // namespace kavrin
