#include "ui/qt/list_table_view.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

namespace kavrin {

namespace {

// Runs with flag set, restoring what it was.
template <class Work>
void flagged(bool& flag, Work work) {
  const bool was = std::exchange(flag, true);
  work();
  flag = was;
}

// The rows the ranges cover, merged into ascending disjoint intervals.
std::vector<std::pair<int, int>> rowIntervals(const QItemSelection& ranges) {
  std::vector<std::pair<int, int>> rows;
  for (const QItemSelectionRange& range : ranges)
    if (range.isValid()) rows.emplace_back(range.top(), range.bottom());
  std::sort(rows.begin(), rows.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& interval : rows) {
    if (!merged.empty() && interval.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, interval.second);
    else
      merged.push_back(interval);
  }
  return merged;
}

}  // namespace

ListTableView::ListTableView(QAbstractItemModel& model, const int* columnWidths, int columns, QWidget* parent)
    : QTableView(parent) {
  watchModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // One stop of the window's tab order: Tab leaves the list, the arrows
  // move within it.
  setTabKeyNavigation(false);
  setShowGrid(false);
  setWordWrap(false);
  // Names of one set differ at their ends (numbers, extensions): a name cut
  // short keeps its end in sight. Its tip shows it whole.
  setTextElideMode(Qt::ElideMiddle);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  // Uniform rows: the view never measures a million rows one by one.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  const int rowHeight = fontMetrics().height() + 4;
  verticalHeader()->setMinimumSectionSize(rowHeight);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(false);
  for (int c = 0; c < columns; ++c) setColumnWidth(c, columnWidths[c]);
  // The first column also holds the check box, which here takes more room
  // than the width was made for, and the desktop's font may be wider than
  // the width was made for: give it the room of the box and of five digits
  // (the fit after each change widens it for more).
  if (columns > 0) {
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                    style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + margins;
    setColumnWidth(0, std::max(columnWidths[0], digits) + box);
  }

  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sortRows(column);
    QApplication::restoreOverrideCursor();
  });
}

// The about-to signals are connected before the selection model exists, so
// that this view hears them first: before a reorder its selection is dropped
// (the core's flags bring it back afterwards) instead of being carried over
// as one persistent index per selected row. The done signals are connected
// after it, so that the selection model has settled when they come.
void ListTableView::watchModel(QAbstractItemModel& model) {
  const auto begin = [this] { changing_ = true; };
  connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
  connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
  connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
  connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
    changing_ = true;
    flagged(showing_, [this] { selectionModel()->clearSelection(); });
  });

  setModel(&model);
  // The column headers are never shown as selected (no highlight), yet
  // painting one asks whether its whole column is selected, which Qt answers
  // by walking every row while the rows are selected. An empty selection of
  // their own answers at once.
  horizontalHeader()->setSelectionModel(new QItemSelectionModel(&model, horizontalHeader()));

  connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    changing_ = false;
    showSelection(first, last);
    scheduleMarkedRow();
    scheduleFirstColumnFit(first, last);
  });
  connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] {
    changing_ = false;
    scheduleMarkedRow();
  });
  const auto whole = [this] {
    changing_ = false;
    showAllSelection();
    scheduleMarkedRow();
    scheduleFirstColumnFit(0, 0);
  };
  connect(&model, &QAbstractItemModel::modelReset, this, whole);
  connect(&model, &QAbstractItemModel::layoutChanged, this, whole);
  connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    if (from.column() == 0) scheduleFirstColumnFit(from.row(), to.row());
    if (pushing_) return;
    showSelection(from.row(), to.row());
    scheduleMarkedRow();
  });
}

void ListTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (showing_ || changing_) return;
  flagged(pushing_, [&] {
    pushSelection(deselected, false);
    pushSelection(selected, true);
  });
}

void ListTableView::pushSelection(const QItemSelection& ranges, bool selected) {
  for (const auto& [first, last] : rowIntervals(ranges))
    selectRows(static_cast<std::size_t>(first), static_cast<std::size_t>(last), selected);
}

// Selected runs of first..last become one range each.
void ListTableView::showSelection(int first, int last) {
  const int columns = model()->columnCount();
  if (first < 0 || last < first || columns == 0) return;
  QItemSelection wanted;
  int runStart = -1;
  for (int row = first; row <= last + 1; ++row) {
    const bool on = row <= last && rowSelected(static_cast<std::size_t>(row));
    if (on && runStart < 0) runStart = row;
    if (!on && runStart >= 0) {
      wanted.select(model()->index(runStart, 0), model()->index(row - 1, columns - 1));
      runStart = -1;
    }
  }
  flagged(showing_, [&] {
    // Nothing shown selected, nothing to take back: an add of many rows to
    // an unselected list then costs no range arithmetic.
    if (selectionModel()->hasSelection())
      selectionModel()->select(QItemSelection(model()->index(first, 0), model()->index(last, columns - 1)),
                               QItemSelectionModel::Deselect);
    if (!wanted.isEmpty()) selectionModel()->select(wanted, QItemSelectionModel::Select);
  });
}

void ListTableView::showAllSelection() { showSelection(0, model()->rowCount() - 1); }

void ListTableView::runOnceQueued(bool& scheduled, std::function<void()> work) {
  if (scheduled) return;
  scheduled = true;
  QTimer::singleShot(0, this, [&scheduled, work = std::move(work)] {
    scheduled = false;
    work();
  });
}

void ListTableView::scheduleMarkedRow() {
  runOnceQueued(markScheduled_, [this] { showMarkedRow(); });
}

void ListTableView::scheduleFirstColumnFit(int first, int last) {
  const bool scheduled = !rowsToFit_.empty();
  rowsToFit_.push_back(first);
  rowsToFit_.push_back(last);
  if (scheduled) return;
  QTimer::singleShot(0, this, &ListTableView::fitFirstColumn);
}

void ListTableView::fitFirstColumn() {
  std::vector<int> rows = std::exchange(rowsToFit_, {});
  const int count = model()->rowCount();
  rows.push_back(0);
  rows.push_back(count - 1);
  int wanted = columnWidth(0);
  for (int row : rows)
    if (row >= 0 && row < count) wanted = std::max(wanted, sizeHintForIndex(model()->index(row, 0)).width());
  if (wanted > columnWidth(0)) setColumnWidth(0, wanted);
}

void ListTableView::showMarkedRow() {
  const std::optional<std::size_t> marked = markedRow();
  const int rows = model()->rowCount();
  const int wanted = marked && *marked < static_cast<std::size_t>(rows) ? static_cast<int>(*marked) : -1;
  if (currentIndex().row() == wanted) return;
  const QModelIndex target = wanted < 0 ? QModelIndex() : model()->index(wanted, std::max(currentIndex().column(), 0));
  flagged(showing_, [&] { selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate); });
}

void ListTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (showing_ || changing_ || current.row() == previous.row()) return;
  setMarkedRow(current.isValid() ? std::optional<std::size_t>(static_cast<std::size_t>(current.row()))
                                 : std::nullopt);
}

// A press on the current row marks it again: the core may have dropped the
// mark since (a move, a removal) before the view caught up.
void ListTableView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  const QModelIndex pressed = indexAt(event->position().toPoint());
  if (pressed.isValid()) setMarkedRow(static_cast<std::size_t>(pressed.row()));
}

void ListTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  emit rowDoubleClicked(indexAt(event->position().toPoint()).row());
}

void ListTableView::contextMenuEvent(QContextMenuEvent* event) {
  const bool hitRow = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()).isValid()
                                                                  : markedRow().has_value();
  emit contextMenuRequested(hitRow);
  event->accept();
}

// Taking the focus gives Qt's table a current row of its own choosing; that
// is no row the user picked.
void ListTableView::focusInEvent(QFocusEvent* event) {
  flagged(showing_, [&] { QTableView::focusInEvent(event); });
}

}  // namespace kavrin
