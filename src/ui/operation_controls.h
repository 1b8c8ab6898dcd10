#pragma once
// The controls an operation switches off while it runs, by group (the
// operation table's group: 1026 rename, 1029 undo, -1 save, load and
// duplicate removal, 0 adding), and the progress bar with its status label.

#include "platform/text.h"

namespace kavrin {

class WindowKit;

struct OperationControlState {
  bool destinationMode = false;  // the destination controls follow only then
  bool undoAvailable = false;    // "Undo" always shows this, whatever enable says
};

void setOperationControls(WindowKit& kit, bool enable, int group, OperationControlState state);

// After an operation: the focus goes back to the control that had it before
// (switching it off moved the focus on to the next one that was on), or to
// the index list when that control stays off. kMainWindow: no control had
// it, and none gets it.
void restoreFocus(WindowKit& kit, int focusedBefore);

// show: range 0..range at position 0 and the status text; otherwise the idle
// text "Kavrin:" and position 0. The bar and label are enabled only while shown.
void showProgress(WindowKit& kit, bool show, int range = 0, TextView text = {});

}  // namespace kavrin
