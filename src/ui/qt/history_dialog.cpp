/*
 * A modeless window listing the main window's recorded operations, with the rows of the selected
 * one in a table and its id and undo blockers in a text box. refresh() reads the entries from the
 * main window's logic and rebuilds the list; showSelected() fills the table, the details and the
 * Undo button from the current item. After an undo starts, a timer polls until no operation runs
 * and then refreshes, so the list shows the undo's result.
 */
#include "ui/qt/history_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "operations/operation_texts.h"
#include "ui/main_dlg.h"
#include "ui/qt/history_rows_model.h"

namespace kavrin {
namespace {

// kColumns closes the enum, so it counts the columns and sizes kColumnSpecs.
enum Column { kWhen, kWhat, kRows, kFolder, kState, kColumns };

// The columns: title, and what the list shows at first of each.
struct ColumnSpec {
  const char* title;
  int width;
};
constexpr ColumnSpec kColumnSpecs[kColumns] = {
    {"When", 150}, {"Operation", 90}, {"Rows", 90}, {"Folder", 300}, {"State", 220},
};

constexpr int kWaitMs = 100;
// Each list item keeps the entry's id under this role and its index in entries_ under the role
// after it.
constexpr int kIdRole = Qt::UserRole;

QString qtext(TextView text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

QString whenText(std::int64_t ns) {
  // ns counts nanoseconds since the epoch, and zero or less prints a question mark; for example
  // 1'700'000'000'000'000'000 ns becomes 1'700'000'000'000 ms before the local-time conversion.
  if (ns <= 0) return QStringLiteral("?");
  return QDateTime::fromMSecsSinceEpoch(ns / 1'000'000).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString whatText(const HistoryEntry& entry) {
  if (entry.status == HistoryStatus::Unreadable) return QStringLiteral("?");
  QString text = qtext(historyKindText(entry.kind));
  if (entry.folders) text += QStringLiteral(" (folders)");
  return text;
}

QString rowsText(const HistoryEntry& entry) {
  if (entry.status == HistoryStatus::Unreadable) return {};
  // When every row was done, one number is printed; a partial run prints, say, "40 of 100".
  if (entry.doneRows == entry.rows) return QString::number(entry.rows);
  return QStringLiteral("%1 of %2").arg(entry.doneRows).arg(entry.rows);
}

QString folderText(const HistoryEntry& entry) {
  QString text = qtext(entry.folder);
  // For example a first folder /a with moreFolders 2 reads "/a and 2 more".
  if (entry.moreFolders > 0) text += QStringLiteral(" and %1 more").arg(entry.moreFolders);
  return text;
}

// The record's id (for kavrin-cli undo --record), why it cannot be read,
// and the rows that block its undo; the rows themselves are in the table.
QString detailsText(const HistoryEntry& entry) {
  QString text = QStringLiteral("Record %1").arg(qtext(entry.id));
  if (!entry.why.empty()) text += QStringLiteral("\nUnreadable: ") + qtext(entry.why);
  if (!entry.blockers.empty()) {
    // The noun follows the count: one blocker reads "1 row", three read "3 rows".
    text += QStringLiteral("\n\nThe undo is blocked by %1 %2, changed since:")
                .arg(entry.blockers.size())
                .arg(entry.blockers.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    for (const HistoryBlocker& blocker : entry.blockers) text += u'\n' + qtext(historyBlockerText(blocker));
  }
  return text;
}

}  // namespace

HistoryDialog::HistoryDialog(CMainDlg& dlg, QWidget* owner)
    : QDialog(owner),
      dlg_(dlg),
      list_(new QTreeWidget(this)),
      rows_(new QTableView(this)),
      rowsModel_(new HistoryRowsModel(this)),
      details_(new QPlainTextEdit(this)),
      summary_(new QLabel(this)),
      undo_(new QPushButton(QStringLiteral("&Undo"), this)),
      waiting_(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Operation History"));
  setModal(false);
  list_->setColumnCount(kColumns);
  QStringList titles;
  for (const ColumnSpec& spec : kColumnSpecs) titles << QString::fromLatin1(spec.title);
  list_->setHeaderLabels(titles);
  for (int c = 0; c < kColumns; ++c) list_->setColumnWidth(c, kColumnSpecs[c].width);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setAccessibleName(QStringLiteral("Recorded operations"));
  rows_->setModel(rowsModel_);
  rows_->setAccessibleName(QStringLiteral("Rows of the selected operation"));
  rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->setWordWrap(false);
  rows_->verticalHeader()->hide();
  // Fixed row heights and column widths: nothing is measured row by row.
  rows_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  rows_->verticalHeader()->setDefaultSectionSize(rows_->fontMetrics().height() + 6);
  rows_->horizontalHeader()->setStretchLastSection(true);
  rows_->setColumnWidth(HistoryRowsModel::kRow, 60);
  rows_->setColumnWidth(HistoryRowsModel::kOldName, 260);
  rows_->setColumnWidth(HistoryRowsModel::kNewName, 260);
  details_->setReadOnly(true);
  // The id and the rows that block an undo: a few lines, scrolling beyond.
  details_->setMaximumHeight(details_->fontMetrics().lineSpacing() * 6);
  // The details box keeps at most 1000 blocks; Qt drops the oldest ones beyond that.
  details_->setMaximumBlockCount(1000);
  details_->setAccessibleName(QStringLiteral("Details of the selected operation"));
  undo_->setToolTip(QStringLiteral("Undo the selected operation: only when everything it did stands as it left it"));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(undo_, QDialogButtonBox::ActionRole);
  QPushButton* again = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 3);
  layout->addWidget(rows_, 3);
  layout->addWidget(details_);
  layout->addWidget(summary_);
  layout->addWidget(buttons);
  resize(900, 640);

  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
  connect(undo_, &QPushButton::clicked, this, [this] { undoSelected(); });
  connect(again, &QPushButton::clicked, this, [this] { refresh(); });
  // Close only hides the dialog, so showHistoryDialog finds it again among the owner's children.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  waiting_->setInterval(kWaitMs);
  connect(waiting_, &QTimer::timeout, this, [this] {
    // Polls every kWaitMs (100 ms) until no operation runs, the undo just started included, then
    // refreshes once.
    if (dlg_.operationRunning()) return;
    waiting_->stop();
    refresh();
  });
}

void HistoryDialog::refresh() {
  // The current entry is remembered by its id, not its position, because the new list may have
  // gained or lost entries.
  const QString keep = list_->currentItem() ? list_->currentItem()->data(0, kIdRole).toString() : QString();
  entries_ = dlg_.historyEntries();
  list_->clear();
  QTreeWidgetItem* current = nullptr;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const HistoryEntry& entry = entries_[i];
    auto* item = new QTreeWidgetItem(list_);
    item->setText(kWhen, whenText(entry.startedNs));
    item->setText(kWhat, whatText(entry));
    item->setText(kRows, rowsText(entry));
    item->setText(kFolder, folderText(entry));
    item->setToolTip(kFolder, qtext(entry.folder));
    item->setText(kState, qtext(historyStatusText(entry.status)));
    item->setData(0, kIdRole, qtext(entry.id));
    item->setData(0, kIdRole + 1, static_cast<qulonglong>(i));
    // The entry with the kept id becomes current; when no entry has it, the first entry is
    // current.
    if (qtext(entry.id) == keep || (current == nullptr && i == 0)) current = item;
  }
  summary_->setText(entries_.empty() ? QStringLiteral("No operation is recorded.")
                                     : QStringLiteral("%1 recorded operations, newest first.").arg(entries_.size()));
  list_->setCurrentItem(current);
  // Few entries: their texts are measured, so no count or state is cut.
  list_->resizeColumnToContents(kRows);
  list_->resizeColumnToContents(kState);
  showSelected();
}

const HistoryEntry* HistoryDialog::selected() const {
  const QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return nullptr;
  // The stored index is checked against entries_, which refresh() replaces; an index beyond its
  // end gives no entry.
  const auto i = static_cast<std::size_t>(item->data(0, kIdRole + 1).toULongLong());
  return i < entries_.size() ? &entries_[i] : nullptr;
}

void HistoryDialog::showSelected() {
  const HistoryEntry* entry = selected();
  details_->setPlainText(entry ? detailsText(*entry) : QString());
  // The record is fetched from the main window's logic each time the selection moves, and null is
  // passed when no entry is selected.
  rowsModel_->setRecord(entry ? dlg_.historyRecord(entry->id) : nullptr);
  // Undo is offered only for an entry whose state is CanUndo, and not while any operation runs.
  undo_->setEnabled(entry != nullptr && entry->status == HistoryStatus::CanUndo && !dlg_.operationRunning());
}

void HistoryDialog::undoSelected() {
  const HistoryEntry* entry = selected();
  if (entry == nullptr) return;
  // Above kAskBeforeUndoAbove done rows, the user confirms first, with No as the default button;
  // smaller undos start at once.
  if (entry->doneRows > kAskBeforeUndoAbove) {
    const QString question = QStringLiteral("Undo this %1 of %2 in %3?\nEvery one of them is put back as it was.")
                                 .arg(whatText(*entry).toLower(), qtext(rowCount(entry->doneRows)), folderText(*entry));
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
        QMessageBox::Yes)
      return;
  }
  // Nothing changes when the logic does not start the undo; otherwise the button stays off and the
  // timer waits for the undo to end before refreshing.
  if (!dlg_.undoHistoryEntry(entry->id)) return;
  undo_->setEnabled(false);
  waiting_->start();
}

HistoryDialog* showHistoryDialog(CMainDlg& dlg, QWidget* owner) {
  // An existing dialog is looked up among the owner's direct children and reused; each call
  // refreshes it before showing it.
  auto* dialog = owner->findChild<HistoryDialog*>(QString(), Qt::FindDirectChildrenOnly);
  if (dialog == nullptr) dialog = new HistoryDialog(dlg, owner);
  dialog->refresh();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace kavrin
