/*
 * Serves the rows of one operation record to a Qt table view. setRecord resets the model and
 * derives the row list from the record with historyRows. data then reads each cell from that list
 * together with the record it points into, so the model holds on to both for as long as it shows
 * them.
 */
#include "ui/qt/history_rows_model.h"

namespace kavrin {
namespace {

QString qtext(const Text& text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

constexpr const char* kTitles[HistoryRowsModel::kColumns] = {"Row", "Old name", "New name", "Outcome"};

}  // namespace

HistoryRowsModel::HistoryRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryRowsModel::setRecord(std::shared_ptr<const OperationRecord> record) {
  beginResetModel();
  record_ = std::move(record);
  // A null record leaves an empty row list, so the view shows no rows.
  rows_ = record_ ? historyRows(*record_) : std::vector<HistoryRow>();
  endResetModel();
}

int HistoryRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant HistoryRowsModel::data(const QModelIndex& index, int role) const {
  // The name cells read through record_, so data returns nothing while no record is set.
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) || !record_) return {};
  const HistoryRow& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      // Rows are numbered from one: the row at index 0 shows 1.
      case kRow: return static_cast<qulonglong>(row.row) + 1;
      // The cell shows rowOldName, but its tip shows the source text of the row's first step.
      case kOldName: return role == Qt::ToolTipRole ? qtext(record_->steps[row.firstStep].from)
                                                    : qtext(rowOldName(*record_, row));
      case kNewName: return qtext(rowNewName(*record_, row));
      case kOutcome: return qtext(rowOutcomeText(row));
      default: break;
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == kRow)
    return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant HistoryRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display titles are given; vertical numbers and other roles get an empty
  // QVariant.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString::fromLatin1(kTitles[section]);
}

}  // namespace kavrin
