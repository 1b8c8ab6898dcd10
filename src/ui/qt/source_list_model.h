#pragma once
// The source list as a Qt table model: "Index", "File Name" and "Path" as
// display data and a check box in the first column. Every change comes from
// the SourceList (a new listing or order as a reset, check marks and
// selection as changed rows); a click on a check box goes to the list.

#include <array>
#include <cstddef>

#include <QAbstractTableModel>

#include "browse/source_list.h"

namespace kavrin {

inline constexpr int kSourceColumnCount = 3;
inline constexpr std::array<int, kSourceColumnCount> kSourceColumnWidths = {40, 120, 250};

class SourceListModel : public QAbstractTableModel, private SourceListObserver {
  Q_OBJECT

 public:
  explicit SourceListModel(SourceList& list, QObject* parent = nullptr);
  ~SourceListModel() override;

  SourceList& list() const { return list_; }

  // Sets the selection flag of rows first..last in the list. The table shows
  // selection itself, so these changes are not passed on as changed data:
  // selecting a million rows costs no million repaint requests.
  void setRowsSelected(std::size_t first, std::size_t last, bool selected);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  void aboutToReset() override;
  void reset() override;
  void rowsChanged(std::size_t first, std::size_t last) override;

  SourceList& list_;
  bool quiet_ = false;
};

}  // namespace kavrin
