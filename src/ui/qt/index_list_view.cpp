#include "ui/qt/index_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "ui/qt/index_list_model.h"

namespace kavrin {

IndexListView::IndexListView(IndexListModel& model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->hide();
  // Uniform rows: the view never measures a million rows one by one.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  for (std::size_t c = 0; c < kIndexColumnCount; ++c)
    setColumnWidth(static_cast<int>(c), kIndexColumnWidths[c]);

  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_.list().sortByColumn(static_cast<IndexColumn>(column));
    QApplication::restoreOverrideCursor();
  });
  connect(&model_, &IndexListModel::scrollByRowsRequested, this, [this](int rows) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
  });
}

}  // namespace kavrin
