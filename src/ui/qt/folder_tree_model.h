#pragma once
// The folder tree as a Qt item model, one column, one model row per node,
// placeholders included: a node not read yet has its "TempItem" child, which
// is what gives it an expand arrow; opening the node replaces it. Every
// change of the FolderTree is passed on one to one as Qt's begin/end calls;
// expanding, collapsing and the selected node, which a Qt model does not
// hold, are passed on as signals for the view.
//
// Icons: one small icon per kind (the root "/", a drive, a folder), asked of
// the icon provider once, not per node or per paint.

#include <QAbstractItemModel>
#include <QIcon>

#include "browse/folder_tree.h"

namespace kavrin {

class FolderTreeModel : public QAbstractItemModel, private FolderTreeObserver {
  Q_OBJECT

 public:
  explicit FolderTreeModel(FolderTree& tree, QObject* parent = nullptr);
  ~FolderTreeModel() override;

  FolderTree& tree() const { return tree_; }
  // The node behind an index; null for the invalid index (the tree's root).
  FolderNode* node(const QModelIndex& index) const;
  // The index of a node; invalid for the root and for null.
  QModelIndex indexOf(const FolderNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The one column's title: the view hides it, a screen reader reads it.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void nodeExpandedChanged(const QModelIndex& index, bool expanded);
  // The tree's selected node changed; invalid: none.
  void selectedNodeChanged(const QModelIndex& index);

 private:
  void childrenAboutToBeInserted(const FolderNode& parent, std::size_t first, std::size_t last) override;
  void childrenInserted(const FolderNode& parent, std::size_t first, std::size_t last) override;
  void childrenAboutToBeRemoved(const FolderNode& parent, std::size_t first, std::size_t last) override;
  void childrenRemoved(const FolderNode& parent, std::size_t first, std::size_t last) override;
  void nodeExpanded(const FolderNode& node) override;
  void nodeCollapsed(const FolderNode& node) override;
  void selectionChanged(const FolderNode* previous, const FolderNode* current) override;

  const QIcon& iconOf(const FolderNode& node) const;

  FolderTree& tree_;
  mutable QIcon rootIcon_, driveIcon_, folderIcon_;
};

}  // namespace kavrin
