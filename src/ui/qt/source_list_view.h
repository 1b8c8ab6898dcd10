#pragma once
// The source list's table over a SourceListModel: three columns at their
// initial widths and a click on a column title sorting the core list.
// Selection, marked row and check marks are the core list's (see
// ListTableView); a double click and a right click go to the front end.

#include "ui/qt/list_table_view.h"

namespace kavrin {

class SourceListModel;

class SourceListView : public ListTableView {
  Q_OBJECT

 public:
  explicit SourceListView(SourceListModel& model, QWidget* parent = nullptr);

 protected:
  bool rowSelected(std::size_t row) const override;
  void selectRows(std::size_t first, std::size_t last, bool selected) override;
  std::optional<std::size_t> markedRow() const override;
  void setMarkedRow(std::optional<std::size_t> row) override;
  void sortRows(int column) override;

 private:
  SourceListModel& model_;
};

}  // namespace kavrin
