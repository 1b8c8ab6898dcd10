/*
 * Adapts a SourceList to a Qt table model. Row count comes from the list's size and the column
 * count is fixed, while cells read list entries on demand and check-box edits are written back to
 * the list. The model is the list's observer from construction to destruction and turns its
 * notifications into Qt reset and dataChanged signals. setRowsSelected raises quiet_ around its
 * own list call so that the row changes it causes are not reported.
 */
#include "ui/qt/source_list_model.h"

#include <string_view>

namespace kavrin {

namespace {

constexpr std::array<std::u16string_view, kSourceColumnCount> kTitles = {u"Index", u"File Name", u"Path"};

QString toQString(TextView text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Path also serves as the fallback for any column value outside the enum, so every column number
// yields a field of the entry.
const Text& columnText(const SourceEntry& entry, int column) {
  switch (static_cast<SourceColumn>(column)) {
    case SourceColumn::Index: return entry.Index;
    case SourceColumn::FileName: return entry.FileName;
    case SourceColumn::Path: break;
  }
  return entry.Path;
}

}  // namespace

SourceListModel::SourceListModel(SourceList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
  list_.addObserver(this);
}

SourceListModel::~SourceListModel() { list_.removeObserver(this); }

void SourceListModel::setRowsSelected(std::size_t first, std::size_t last, bool selected) {
  // quiet_ makes rowsChanged ignore the notifications this call causes; clearing it afterwards
  // lets later list changes, such as check marks, reach the view again.
  quiet_ = true;
  list_.setSelected(first, last, selected);
  quiet_ = false;
}

int SourceListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent asks for a cell's children, and a flat table has none.
  return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int SourceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kSourceColumnCount;
}

QVariant SourceListModel::data(const QModelIndex& index, int role) const {
  // Rejects indexes of another model, outside the row and column counts or with a parent, before
  // the row indexes the list.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const SourceEntry& entry = list_.entry(static_cast<std::size_t>(index.row()));
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return toQString(columnText(entry, index.column()));
  if (role == Qt::CheckStateRole && index.column() == 0) return entry.checked ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool SourceListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only check-state edits in column 0 are taken; value is compared with Qt::Checked, so a partial
  // check counts as unchecked.
  if (role != Qt::CheckStateRole || index.column() != 0 ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  // No dataChanged is emitted here; the repaint depends on the list reporting the change back
  // through rowsChanged.
  list_.setChecked(static_cast<std::size_t>(index.row()), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags SourceListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant SourceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The bounds check keeps the kTitles index in range; other sections, orientations and roles fall
  // to the base class.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kSourceColumnCount)
    return toQString(kTitles[static_cast<std::size_t>(section)]);
  return QAbstractTableModel::headerData(section, orientation, role);
}

// beginResetModel and endResetModel must pair, so the list calls aboutToReset before changing its
// rows and reset after.
void SourceListModel::aboutToReset() { beginResetModel(); }

void SourceListModel::reset() { endResetModel(); }

void SourceListModel::rowsChanged(std::size_t first, std::size_t last) {
  // With no rows, index() would give invalid indexes. Otherwise rows 5..7 give dataChanged from
  // (5,0) to (7,2).
  if (quiet_ || list_.empty()) return;
  emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), kSourceColumnCount - 1));
}

}  // namespace kavrin
