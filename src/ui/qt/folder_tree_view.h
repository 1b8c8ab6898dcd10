#pragma once
// The folder tree's view over a FolderTreeModel. The user's expands,
// collapses and changes of the current node go to the FolderTree, which
// opens folders, selects and expands nodes itself; the view shows all of it
// as the model's signals tell. What the view does while it shows the tree's
// state, or while the model is between an about-to and a done signal, is
// never reported back, nor is anything while the tree navigates.

#include <QTreeView>
#include <functional>

#include "browse/folder_node.h"

namespace kavrin {

class FolderTreeModel;

class FolderTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTreeView(FolderTreeModel& model, QWidget* parent = nullptr);

  // Where the user's expands and selections go; by default straight to the
  // tree. The main window routes them through its logic, which also shows
  // the new current folder in the path box.
  std::function<void(FolderNode&)> onExpand;
  std::function<void(FolderNode&)> onSelect;

 signals:
  // A right click, after the node under the mouse has become the selected
  // one (which opens it); or the menu key.
  void contextMenuRequested();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void watchModel();
  bool ignoring() const;
  void showExpanded(const QModelIndex& index, bool expanded);
  void showSelected(const QModelIndex& index);

  FolderTreeModel& model_;
  bool changing_ = false;
  bool showing_ = false;
  // Qt moved the current index while the model changed; the tree's
  // selection is shown again once the change is done.
  bool currentMoved_ = false;
};

}  // namespace kavrin
