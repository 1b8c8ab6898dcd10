#include "ui/qt/index_list_view.h"

#include <QGuiApplication>
#include <QHeaderView>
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
  watchWidths();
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

void IndexListView::watchWidths() {
  const auto changed = [this] { scheduleShare(); };
  connect(&model_, &QAbstractItemModel::rowsInserted, this, changed);
  connect(&model_, &QAbstractItemModel::modelReset, this, changed);
  connect(&model_, &QAbstractItemModel::layoutChanged, this, changed);
  connect(&model_, &QAbstractItemModel::dataChanged, this, changed);
  connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, [this] { sizedByUser_ = true; });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
    if (sharing_) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
      sizedByUser_ = true;  // a divider dragged
    else if (column == static_cast<int>(IndexColumn::Index))
      scheduleShare();  // widened for its numbers
  });
}

void IndexListView::resizeEvent(QResizeEvent* event) {
  ListTableView::resizeEvent(event);
  shareWidth();
}

void IndexListView::scheduleShare() {
  runOnceQueued(shareScheduled_, [this] { shareWidth(); });
}

// The widest text of the column among the rows in sight, margins included:
// never more than a screenful of rows is measured.
int IndexListView::widestInView(int column) const {
  const int rows = model_.rowCount();
  const int first = std::max(rowAt(0), 0);
  int last = rowAt(viewport()->height() - 1);
  if (last < 0) last = rows - 1;
  int widest = 0;
  for (int row = first; row <= last && row < rows; ++row)
    widest = std::max(widest, sizeHintForIndex(model_.index(row, column)).width());
  return widest;
}

// The Index column keeps its width (it widens itself for its numbers).
// Result first gets room for the start of an error; then Old Name and
// Preview grow alike until the names in sight show whole; then Result until
// its texts show whole; Source Path takes the rest. Each column wants at
// least its first width, and Source Path keeps that width, scrolled to, when
// the list is too narrow for it.
void IndexListView::shareWidth() {
  if (sizedByUser_) return;
  const auto column = [](IndexColumn c) { return static_cast<int>(c); };
  const auto wanted = [&](IndexColumn c) { return std::max(widestInView(column(c)), kIndexColumnWidths[column(c)]); };
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  int room = width() - 2 * frameWidth() - scrollBar - columnWidth(column(IndexColumn::Index));
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const int resultFloor = fontMetrics().horizontalAdvance(QStringLiteral("Error:")) + margins;
  const int least = horizontalHeader()->minimumSectionSize();
  room -= resultFloor;

  // The two names share alike; one that needs less leaves the rest to the other.
  const int oldWanted = wanted(IndexColumn::OldName), newWanted = wanted(IndexColumn::Preview);
  const int half = std::max(room / 2, least);
  int oldName = std::min(oldWanted, std::max(half, room - newWanted));
  int preview = std::min(newWanted, std::max(half, room - oldName));
  oldName = std::max(oldName, least);
  preview = std::max(preview, least);
  room -= oldName + preview;
  const int result = std::clamp(resultFloor + room, resultFloor, std::max(wanted(IndexColumn::Result), resultFloor));
  room -= result - resultFloor;
  const int sourcePath = std::max(room, kIndexColumnWidths[column(IndexColumn::SourcePath)]);

  const bool was = std::exchange(sharing_, true);
  setColumnWidth(column(IndexColumn::OldName), oldName);
  setColumnWidth(column(IndexColumn::Preview), preview);
  setColumnWidth(column(IndexColumn::Result), result);
  setColumnWidth(column(IndexColumn::SourcePath), sourcePath);
  sharing_ = was;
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
