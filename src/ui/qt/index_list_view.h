#pragma once
// The index list's table over an IndexListModel: the list's width shared
// out among the columns (see shareWidth), a click on a column title sorting
// the core list, the scroll after a move, and the Delete key handed to the
// front end. Selection, marked row and check marks are the core list's (see
// ListTableView).

#include "ui/qt/list_table_view.h"

namespace kavrin {

class IndexListModel;

class IndexListView : public ListTableView {
  Q_OBJECT

 public:
  explicit IndexListView(IndexListModel& model, QWidget* parent = nullptr);

 signals:
  // Every press of Delete; the front end acts only while a row is marked.
  void deleteKeyPressed();

 protected:
  bool rowSelected(std::size_t row) const override;
  void selectRows(std::size_t first, std::size_t last, bool selected) override;
  std::optional<std::size_t> markedRow() const override;
  void setMarkedRow(std::optional<std::size_t> row) override;
  void sortRows(int column) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void watchWidths();
  void scheduleShare();
  void shareWidth();
  int widestInView(int column) const;

  IndexListModel& model_;
  bool shareScheduled_ = false;
  bool sharing_ = false;
  // The user sized a column (by dragging or double-clicking a divider):
  // the widths are theirs from then on.
  bool sizedByUser_ = false;
};

}  // namespace kavrin
