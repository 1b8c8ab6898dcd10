#pragma once
// The history window: the recorded operations, newest first (when, what,
// how many rows, which folder, whether it can still be undone), the rows
// that block the undo of the selected one, and "Undo" for it. Modeless; a
// child of the main window, made on first use and shown again after.
//
// The undo runs on the main dialog's worker like "Undo"; the window waits
// for it on a timer and reads the history again when it has ended.
// Window thread only.

#include <QDialog>
#include <vector>

#include "operations/operation_history.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace kavrin {

class CMainDlg;

class HistoryDialog : public QDialog {
  Q_OBJECT

 public:
  HistoryDialog(CMainDlg& dlg, QWidget* owner);

  // Reads the history again, keeping the selected entry when it is still there.
  void refresh();
  QTreeWidget& list() { return *list_; }
  QPushButton& undoButton() { return *undo_; }
  QPlainTextEdit& details() { return *details_; }

 private:
  void showSelected();
  void undoSelected();
  const HistoryEntry* selected() const;

  CMainDlg& dlg_;
  QTreeWidget* list_;
  QPlainTextEdit* details_;
  QLabel* summary_;
  QPushButton* undo_;
  QTimer* waiting_;
  std::vector<HistoryEntry> entries_;
};

// "Operation History...": makes the window as a child of owner the first
// time, reads the history afresh and brings it to the front.
HistoryDialog* showHistoryDialog(CMainDlg& dlg, QWidget* owner);

}  // namespace kavrin
