#pragma once
// The history window: the recorded operations, newest first (when, what,
// how many rows, which folder, whether it can still be undone); for the
// selected one, its rows (old name, new name, outcome) and the rows that
// block its undo; and "Undo" for it, which asks first when the operation is
// large. Modeless; a child of the main window, made on first use and shown
// again after.
//
// The undo runs on the main dialog's worker like "Undo"; the window waits
// for it on a timer and reads the history again when it has ended.
// Window thread only.

#include <QDialog>
#include <cstdint>
#include <vector>

#include "operations/operation_history.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QTreeWidget;

namespace kavrin {

class CMainDlg;
class HistoryRowsModel;

// "Undo" asks before undoing an operation of more rows than this: a folder
// of photos from one outing is a few hundred; beyond a thousand the undo
// reaches further than a glance at the list shows, and takes a while.
constexpr std::uint32_t kAskBeforeUndoAbove = 1000;

class HistoryDialog : public QDialog {
  Q_OBJECT

 public:
  HistoryDialog(CMainDlg& dlg, QWidget* owner);

  // Reads the history again, keeping the selected entry when it is still there.
  void refresh();
  QTreeWidget& list() { return *list_; }
  QPushButton& undoButton() { return *undo_; }
  QPlainTextEdit& details() { return *details_; }
  QTableView& rows() { return *rows_; }

 private:
  void showSelected();
  void undoSelected();
  const HistoryEntry* selected() const;

  CMainDlg& dlg_;
  QTreeWidget* list_;
  QTableView* rows_;
  HistoryRowsModel* rowsModel_;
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
