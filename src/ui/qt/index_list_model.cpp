/*
 * Adapts an IndexList to a Qt table model. The model registers itself as the list's observer for
 * its whole lifetime and turns each list notification into the matching begin/end or change signal
 * of QAbstractItemModel. Reads go straight to the list's rows, and a check-box click goes to the
 * list's setChecked. Rows are size_t on the list's side and are cast to int for Qt.
 */
#include "ui/qt/index_list_model.h"

#include <algorithm>
#include <limits>

namespace kavrin {

namespace {

QString toQString(TextView text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

int toInt(std::size_t row) { return static_cast<int>(row); }

// Rejects invalid and child indexes, and rows or columns past the end; a negative row becomes a
// huge size_t and fails the row test.
bool isCell(const QModelIndex& index, std::size_t rows) {
  return index.isValid() && !index.parent().isValid() && static_cast<std::size_t>(index.row()) < rows &&
         index.column() < static_cast<int>(kIndexColumnCount);
}

}  // namespace

IndexListModel::IndexListModel(IndexList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
  // Registered here and removed in the destructor, so the list stops calling into this model
  // before it is destroyed.
  list_.addObserver(this);
}

IndexListModel::~IndexListModel() { list_.removeObserver(this); }

int IndexListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : toInt(list_.size());
}

int IndexListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kIndexColumnCount);
}

QVariant IndexListModel::data(const QModelIndex& index, int role) const {
  if (!isCell(index, list_.size())) return {};
  const IndexItem& item = list_.row(static_cast<std::size_t>(index.row()));
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return toQString(item.text(static_cast<IndexColumn>(index.column())));
  if (role == Qt::CheckStateRole && index.column() == 0)
    return item.checked ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool IndexListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0 || !isCell(index, list_.size())) return false;
  // Any state other than Qt::Checked, partial included, unchecks the row.
  list_.setChecked(static_cast<std::size_t>(index.row()), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags IndexListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant IndexListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < static_cast<int>(kIndexColumnCount))
    return toQString(kIndexColumnTitles[static_cast<std::size_t>(section)]);
  // Other sections and roles fall back to the base class, which numbers the vertical header.
  return QAbstractTableModel::headerData(section, orientation, role);
}

void IndexListModel::rowsAboutToBeInserted(std::size_t first, std::size_t last) {
  // The list calls the about-to notification first and the done one after; first..last is
  // inclusive on both.
  beginInsertRows(QModelIndex(), toInt(first), toInt(last));
}

void IndexListModel::rowsInserted(std::size_t, std::size_t) { endInsertRows(); }

void IndexListModel::rowsAboutToBeRemoved(std::size_t first, std::size_t last) {
  beginRemoveRows(QModelIndex(), toInt(first), toInt(last));
}

void IndexListModel::rowsRemoved(std::size_t, std::size_t) { endRemoveRows(); }

void IndexListModel::rowsChanged(std::size_t first, std::size_t last) {
  // The change covers every column of rows first..last.
  emit dataChanged(index(toInt(first), 0), index(toInt(last), static_cast<int>(kIndexColumnCount) - 1));
}

void IndexListModel::rowsAboutToBeReordered() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The views' current index and selection are persistent indexes: they move
// with their rows.
void IndexListModel::rowsReordered(std::span<const std::size_t> newRowOf) {
  // newRowOf maps an old row to its new one. Each persistent index moves to its row's new position
  // in the same column: with newRowOf[2] == 0, an index at row 2 goes to row 0.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& old : from)
    to.append(index(toInt(newRowOf[static_cast<std::size_t>(old.row())]), old.column()));
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void IndexListModel::aboutToReset() { beginResetModel(); }

void IndexListModel::reset() { endResetModel(); }

void IndexListModel::scrollRequested(std::ptrdiff_t rows) {
  // The clamp keeps the count within int: a request of 3,000,000,000 rows becomes INT_MAX, and the
  // lower bound is -INT_MAX.
  constexpr std::ptrdiff_t kLimit = std::numeric_limits<int>::max();
  emit scrollByRowsRequested(static_cast<int>(std::clamp(rows, -kLimit, kLimit)));
}

}  // namespace kavrin
