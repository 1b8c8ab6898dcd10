#pragma once
// The index list's table: full-row, multiple selection over an
// IndexListModel, the initial column widths, a click on a column title
// sorting the core list, and the scroll after a move.

#include <QTableView>

namespace kavrin {

class IndexListModel;

class IndexListView : public QTableView {
  Q_OBJECT

 public:
  explicit IndexListView(IndexListModel& model, QWidget* parent = nullptr);

 private:
  IndexListModel& model_;
};

}  // namespace kavrin
