/*
 * A tree view with three guards, so that only the user's own actions reach the FolderTree:
 * showing_ while it copies the tree's expanded state or selection onto itself, changing_ from a
 * model about-to signal until its done signal, and the tree's navigating flag. Expands and
 * current-node changes that pass ignoring() go to onExpand and onSelect; collapses go straight to
 * the tree. The model's expand and selection signals are replayed as the view's own expand,
 * collapse and current index.
 */
#include "ui/qt/folder_tree_view.h"

#include <utility>

#include <QContextMenuEvent>
#include <QHeaderView>

#include "ui/qt/folder_tree_model.h"

namespace kavrin {

FolderTreeView::FolderTreeView(FolderTreeModel& model, QWidget* parent)
    : QTreeView(parent),
      onExpand([&model](FolderNode& node) { model.tree().expandNode(node); }),
      onSelect([&model](FolderNode& node) { model.tree().selectNode(node); }),
      model_(model) {
  watchModel();
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setAnimated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setMouseTracking(true);  // the node under the mouse is highlighted
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);

  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (!ignoring()) onExpand(*model_.node(index));
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (!ignoring()) model_.tree().collapseNode(*model_.node(index));
  });
  connect(&model_, &FolderTreeModel::nodeExpandedChanged, this, &FolderTreeView::showExpanded);
  connect(&model_, &FolderTreeModel::selectedNodeChanged, this, &FolderTreeView::showSelected);
}

// As in the list views: the about-to signals before the selection model is
// made, the done signals after it.
void FolderTreeView::watchModel() {
  const auto begin = [this] { changing_ = true; };
  connect(&model_, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
  connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
  connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, begin);
  setModel(&model_);
  // This handler runs after Qt's own handling of the change, so a current index that Qt moved can
  // be put back on the tree's selected node.
  const auto done = [this] {
    changing_ = false;
    if (std::exchange(currentMoved_, false)) showSelected(model_.indexOf(model_.tree().selected()));
  };
  connect(&model_, &QAbstractItemModel::rowsInserted, this, done);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, done);
  connect(&model_, &QAbstractItemModel::modelReset, this, done);
}

bool FolderTreeView::ignoring() const { return showing_ || changing_ || model_.tree().navigating(); }

void FolderTreeView::showExpanded(const QModelIndex& index, bool expanded) {
  // Saved and restored, not cleared, so a show nested inside another keeps the outer guard on.
  const bool was = std::exchange(showing_, true);
  if (expanded)
    expand(index);
  else
    collapse(index);
  showing_ = was;
}

void FolderTreeView::showSelected(const QModelIndex& index) {
  const bool was = std::exchange(showing_, true);
  if (index.isValid()) {
    // ClearAndSelect makes the row both current and the only selected one; currentChanged then
    // sees showing_ and does not report it back.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
  } else {
    selectionModel()->clear();
  }
  showing_ = was;
}

void FolderTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Recorded even when the change is ignored, so the done handler can put the tree's selection
  // back once the model change is over.
  if (changing_) currentMoved_ = true;
  if (ignoring() || !current.isValid()) return;
  onSelect(*model_.node(current));
}

void FolderTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // Only a mouse click moves the selection, to the node under the pointer; the menu key keeps the
  // current node. The signal is sent either way, after any selection.
  if (event->reason() == QContextMenuEvent::Mouse) {
    const QModelIndex hit = indexAt(event->pos());
    if (hit.isValid()) onSelect(*model_.node(hit));
  }
  emit contextMenuRequested();
  event->accept();
}

// Taking the focus gives Qt's tree a current node of its own choosing; that
// is no node the user picked.
void FolderTreeView::focusInEvent(QFocusEvent* event) {
  const bool was = std::exchange(showing_, true);
  QTreeView::focusInEvent(event);
  showing_ = was;
}

}  // namespace kavrin
