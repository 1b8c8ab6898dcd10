#pragma once
// The index list as a Qt table model: five columns with the list's titles,
// the texts as display data and a check box in the first column. A pure
// mapping: every change comes from the IndexList and is passed on one to one
// (reorders as layout changes that carry the persistent indexes along), and
// a click on a check box goes to the list's setter.

#include <QAbstractTableModel>

#include "indexlist/index_list.h"
#include "indexlist/index_list_observer.h"

namespace kavrin {

class IndexListModel : public QAbstractTableModel, private IndexListObserver {
  Q_OBJECT

 public:
  explicit IndexListModel(IndexList& list, QObject* parent = nullptr);
  ~IndexListModel() override;

  IndexList& list() const { return list_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  // After a move: the view scrolls by this many rows (negative: upward).
  void scrollByRowsRequested(int rows);

 private:
  void rowsAboutToBeInserted(std::size_t first, std::size_t last) override;
  void rowsInserted(std::size_t first, std::size_t last) override;
  void rowsAboutToBeRemoved(std::size_t first, std::size_t last) override;
  void rowsRemoved(std::size_t first, std::size_t last) override;
  void rowsChanged(std::size_t first, std::size_t last) override;
  void rowsAboutToBeReordered() override;
  void rowsReordered(std::span<const std::size_t> newRowOf) override;
  void aboutToReset() override;
  void reset() override;
  void scrollRequested(std::ptrdiff_t rows) override;

  IndexList& list_;
};

}  // namespace kavrin
