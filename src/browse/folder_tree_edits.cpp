// The node edits of FolderTree and their notifications.

#include "browse/folder_tree.h"

#include <algorithm>

namespace kavrin {
namespace {

// Only strict ancestors count: the node itself is not below itself, so removing a node's children
// keeps that node's own selection.
bool isBelow(const FolderNode& node, const FolderNode& ancestor) {
  for (const FolderNode* above = node.parent(); above; above = above->parent())
    if (above == &ancestor) return true;
  return false;
}

}  // namespace

void FolderTree::addObserver(FolderTreeObserver* observer) { observers_.push_back(observer); }

void FolderTree::removeObserver(FolderTreeObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

std::unique_ptr<FolderNode> FolderTree::makeNode(Text text, bool placeholder) {
  return std::unique_ptr<FolderNode>(new FolderNode(std::move(text), placeholder));
}

// Only nodes whose topmost parent is root_ are announced; nodes built outside the tree
// (readChildren, sortAndProbe) are changed without telling the observers.
bool FolderTree::inTree(const FolderNode& node) const {
  const FolderNode* top = &node;
  while (top->parent_) top = top->parent_;
  return top == &root_;
}

void FolderTree::addPlaceholder(FolderNode& node) {
  NodeList placeholder;
  placeholder.push_back(makeNode(Text(kPlaceholderText), true));
  insertChildren(node, std::move(placeholder));
}

void FolderTree::attach(FolderNode& parent, NodeList nodes) {
  parent.children_.reserve(parent.children_.size() + nodes.size());
  for (auto& node : nodes) {
    node->parent_ = &parent;
    // A child's row is the count of children before it, which holds because children are only
    // appended or cleared all together.
    node->row_ = parent.children_.size();
    parent.children_.push_back(std::move(node));
  }
}

// The empty case returns early, since last would otherwise wrap around. Example: a parent with 2
// children given 3 nodes announces first 2, last 4.
void FolderTree::insertChildren(FolderNode& parent, NodeList nodes) {
  if (nodes.empty()) return;
  const bool shown = inTree(parent);
  const std::size_t first = parent.children_.size();
  const std::size_t last = first + nodes.size() - 1;
  if (shown) notify([&](FolderTreeObserver& o) { o.childrenAboutToBeInserted(parent, first, last); });
  attach(parent, std::move(nodes));
  if (shown) notify([&](FolderTreeObserver& o) { o.childrenInserted(parent, first, last); });
}

void FolderTree::removeChildren(FolderNode& parent) {
  if (parent.children_.empty()) return;
  // The selection is dropped before the removal is announced, so an observer never holds a removed
  // node as selected.
  if (selected_ && isBelow(*selected_, parent)) select(nullptr);
  const bool shown = inTree(parent);
  const std::size_t last = parent.children_.size() - 1;
  if (shown) notify([&](FolderTreeObserver& o) { o.childrenAboutToBeRemoved(parent, 0, last); });
  // Clearing destroys the whole subtree, as each child owns its own children.
  parent.children_.clear();
  if (shown) notify([&](FolderTreeObserver& o) { o.childrenRemoved(parent, 0, last); });
}

// Setting the state a node already has is a no-op, so observers only get a pair for a real change,
// even for nodes outside the tree.
void FolderTree::setExpanded(FolderNode& node, bool expanded) {
  if (node.expanded_ == expanded) return;
  if (expanded) {
    notify([&](FolderTreeObserver& o) { o.nodeAboutToExpand(node); });
    node.expanded_ = true;
    notify([&](FolderTreeObserver& o) { o.nodeExpanded(node); });
  } else {
    notify([&](FolderTreeObserver& o) { o.nodeAboutToCollapse(node); });
    node.expanded_ = false;
    notify([&](FolderTreeObserver& o) { o.nodeCollapsed(node); });
  }
}

// Re-selecting the selected node sends nothing; previous is kept so both calls name the same pair.
void FolderTree::select(FolderNode* node) {
  if (selected_ == node) return;
  FolderNode* previous = selected_;
  notify([&](FolderTreeObserver& o) { o.selectionAboutToChange(previous, node); });
  selected_ = node;
  notify([&](FolderTreeObserver& o) { o.selectionChanged(previous, node); });
}

}  // namespace kavrin
