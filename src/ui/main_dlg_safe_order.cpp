// Rows held up only by other rows of the list: the test pass's Result of
// ours for them, and the question before "Rename" that offers to rename the
// whole list in a safe order (safe_order.h).

#include "operations/held_rows.h"
#include "ui/main_dlg.h"

namespace kavrin {

std::size_t CMainDlg::markRowsHeldByRows() { return kavrin::markRowsHeldByRows(indexList, fs_); }

bool CMainDlg::askSafeOrder() {
  const Text count = fromInt(static_cast<std::int64_t>(heldByRows_));
  const Text text =
      count + (heldByRows_ == 1 ? u" row is" : u" rows are") +
      u" held up only by other rows of the list: their new names are still the old names of rows this rename "
      u"takes away.\n\n"
      u"Yes: rename the whole list in a safe order (each chain from its free end, each swap or cycle through a "
      u"hidden temporary name); rows whose new name is taken by anything else still fail.\n"
      u"No: go on as usual.\n"
      u"Cancel: do not rename.";
  switch (kit_.messageBox(text, u"Testing...", MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes: safeOrder_ = true; return true;
    case MessageAnswer::No: return true;
    default: return false;
  }
}

void CMainDlg::markSafeOrderDone(const RecordedOutcome& outcome) {
  if (outcome.record) kavrin::markSafeOrderDone(indexList, *outcome.record);
}

}  // namespace kavrin
