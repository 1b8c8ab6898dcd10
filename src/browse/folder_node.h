#pragma once
// One node of the folder tree: a drive root, a folder, or the placeholder
// that stands for the children of a folder not read yet. Nodes belong to
// their FolderTree, which alone changes them; everyone else reads them and
// hands them back to the tree to name a node.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace kavrin {

// The text of the placeholder child. A folder of that name is a folder like
// any other: isPlaceholder() tells them apart, not the text.
inline constexpr TextView kPlaceholderText = u"TempItem";

class FolderNode {
 public:
  // A drive node's text is its root path; a folder node's, its name.
  const Text& text() const { return text_; }
  bool isPlaceholder() const { return placeholder_; }
  bool expanded() const { return expanded_; }

  // The parent is the tree's invisible root for a drive node, and null for
  // that root and for a node not in a tree.
  const FolderNode* parent() const { return parent_; }
  // Its place among its parent's children, which never changes: children
  // are only appended, or removed all together.
  std::size_t row() const { return row_; }

  std::size_t childCount() const { return children_.size(); }
  const FolderNode& child(std::size_t row) const { return *children_[row]; }
  FolderNode& child(std::size_t row) { return *children_[row]; }

 private:
  friend class FolderTree;

  FolderNode(Text text, bool placeholder) : text_(std::move(text)), placeholder_(placeholder) {}

  Text text_;
  bool placeholder_ = false;
  bool expanded_ = false;
  FolderNode* parent_ = nullptr;
  std::size_t row_ = 0;
  std::vector<std::unique_ptr<FolderNode>> children_;
};

}  // namespace kavrin
