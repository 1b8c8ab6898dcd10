/*
 * Presents FolderTree nodes to Qt: each valid index carries a pointer to its FolderNode, and the
 * invalid index stands for the root, which has no row of its own. index(), parent() and rowCount()
 * answer by asking the nodes for their children, row and parent. The tree calls the observer
 * methods around each change, and each pair maps onto Qt's begin and end calls, so the tree must
 * call the about-to method before it changes and the other one after.
 */
#include "ui/qt/folder_tree_model.h"

#include <QFileIconProvider>

namespace kavrin {

namespace {

QString toQString(TextView text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

FolderTreeModel::FolderTreeModel(FolderTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {
  tree_.addObserver(this);
}

FolderTreeModel::~FolderTreeModel() { tree_.removeObserver(this); }

// Nodes are handed out as the tree's own, non-const: the view gives them
// back to the tree's expandNode and selectNode.
FolderNode* FolderTreeModel::node(const QModelIndex& index) const {
  return index.isValid() ? static_cast<FolderNode*>(index.internalPointer()) : &tree_.root();
}

QModelIndex FolderTreeModel::indexOf(const FolderNode* node) const {
  // The root and null both map to the invalid index, which is how Qt names the top level, so the
  // root's children are reached through index(row, 0, QModelIndex()).
  if (!node || !node->parent()) return {};
  return createIndex(static_cast<int>(node->row()), 0, const_cast<FolderNode*>(node));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  return indexOf(&node(parent)->child(static_cast<std::size_t>(row)));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const FolderNode* above = node(child)->parent();
  return above == &tree_.root() ? QModelIndex() : indexOf(above);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as Qt expects of a tree model.
  if (parent.column() > 0) return 0;
  return static_cast<int>(node(parent)->childCount());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const FolderNode& n = *node(index);
  if (role == Qt::DisplayRole) return toQString(n.text());
  // Placeholder rows show only their text, with no icon.
  if (role == Qt::DecorationRole && !n.isPlaceholder()) return iconOf(n);
  return {};
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return QStringLiteral("Folders");
  return {};
}

const QIcon& FolderTreeModel::iconOf(const FolderNode& n) const {
  // The three icons are asked of the provider together on first need; a null folderIcon_ marks
  // that none has been made yet.
  if (folderIcon_.isNull()) {
    const QFileIconProvider provider;
    rootIcon_ = provider.icon(QFileIconProvider::Computer);
    driveIcon_ = provider.icon(QFileIconProvider::Drive);
    folderIcon_ = provider.icon(QFileIconProvider::Folder);
  }
  if (n.parent() != &tree_.root()) return folderIcon_;
  // Only the root's children are drives; the one whose text equals the tree's systemDrive() gets
  // the computer icon, the others the drive icon.
  return n.text() == tree_.systemDrive() ? rootIcon_ : driveIcon_;
}

void FolderTreeModel::childrenAboutToBeInserted(const FolderNode& parent, std::size_t first, std::size_t last) {
  // Children of the root are announced under the invalid index, since indexOf returns that for the
  // root.
  beginInsertRows(indexOf(&parent), static_cast<int>(first), static_cast<int>(last));
}

void FolderTreeModel::childrenInserted(const FolderNode&, std::size_t, std::size_t) { endInsertRows(); }

void FolderTreeModel::childrenAboutToBeRemoved(const FolderNode& parent, std::size_t first, std::size_t last) {
  beginRemoveRows(indexOf(&parent), static_cast<int>(first), static_cast<int>(last));
}

void FolderTreeModel::childrenRemoved(const FolderNode&, std::size_t, std::size_t) { endRemoveRows(); }

void FolderTreeModel::nodeExpanded(const FolderNode& n) { emit nodeExpandedChanged(indexOf(&n), true); }

void FolderTreeModel::nodeCollapsed(const FolderNode& n) { emit nodeExpandedChanged(indexOf(&n), false); }

void FolderTreeModel::selectionChanged(const FolderNode*, const FolderNode* current) {
  emit selectedNodeChanged(indexOf(current));
}

}  // namespace kavrin
