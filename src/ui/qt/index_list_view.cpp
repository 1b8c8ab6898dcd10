#include "ui/qt/index_list_view.h"

#include <QKeyEvent>
#include <QScrollBar>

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

void IndexListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    emit deleteKeyPressed();
    event->accept();
    return;
  }
  ListTableView::keyPressEvent(event);
}

}  // namespace kavrin
