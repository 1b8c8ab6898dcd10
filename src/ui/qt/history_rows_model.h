#pragma once
// The rows of one recorded operation for the history's details: old name,
// new name, outcome. A table model over the record itself (no item per
// row), so that an operation of 100,000 rows shows at once and scrolls.
// Window thread only.

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "operations/history_rows.h"

namespace kavrin {

class HistoryRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kRow, kOldName, kNewName, kOutcome, kColumns };

  explicit HistoryRowsModel(QObject* parent = nullptr);

  // Shows the rows of record; none when it is null.
  void setRecord(std::shared_ptr<const OperationRecord> record);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const OperationRecord> record_;
  std::vector<HistoryRow> rows_;
};

}  // namespace kavrin
