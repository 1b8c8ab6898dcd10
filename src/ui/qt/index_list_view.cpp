#include "ui/qt/index_list_view.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "ui/qt/index_list_model.h"

namespace kavrin {

IndexListView::IndexListView(IndexListModel& model, QWidget* parent)
    : ListTableView(model, kIndexColumnWidths.data(), static_cast<int>(kIndexColumnCount), parent), model_(model) {
  connect(&model_, &IndexListModel::scrollByRowsRequested, this, [this](int rows) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
  });
}

bool IndexListView::rowSelected(std::size_t row) const { return model_.list().row(row).selected; }

void IndexListView::selectRows(std::size_t first, std::size_t last, bool selected) {
  IndexList& list = model_.list();
  if (first == 0 && last + 1 >= list.size())
    list.setAllSelected(selected);
  else if (first == last)
    list.setSelected(first, selected);
  else
    list.editRows(first, last, [selected](IndexItem& item) { item.selected = selected; });
}

std::optional<std::size_t> IndexListView::markedRow() const { return model_.list().markedRow(); }

void IndexListView::setMarkedRow(std::optional<std::size_t> row) { model_.list().setMarkedRow(row); }

void IndexListView::sortRows(int column) { model_.list().sortByColumn(static_cast<IndexColumn>(column)); }

void IndexListView::showEvent(QShowEvent* event) {
  ListTableView::showEvent(event);
  if (fittedToFirstSize_) return;
  fittedToFirstSize_ = true;
  fitColumnsToFirstSize();
}

// Old Name, Preview and Result share what the Index column leaves of the
// width, room for a vertical scroll bar kept, by these weights: the names
// whole matter most, Result needs to show "OK" or that an error begins.
// None grows past its own width; Source Path stays as wide as it was,
// scrolled to when wanted.
void IndexListView::fitColumnsToFirstSize() {
  constexpr std::pair<IndexColumn, int> kWeights[] = {
      {IndexColumn::OldName, 7}, {IndexColumn::Preview, 7}, {IndexColumn::Result, 4}};
  int total = 0;
  for (const auto& [column, weight] : kWeights) total += weight;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  const int room = width() - 2 * frameWidth() - scrollBar - columnWidth(0);
  for (const auto& [column, weight] : kWeights) {
    const int c = static_cast<int>(column);
    setColumnWidth(c, std::clamp(room * weight / total, 1, kIndexColumnWidths[c]));
  }
}

void IndexListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    emit deleteKeyPressed();
    event->accept();
    return;
  }
  ListTableView::keyPressEvent(event);
}

}  // namespace kavrin
