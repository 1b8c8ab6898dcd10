#pragma once
// What a FolderTree tells its views. Every change comes as an about-to/done
// pair, so a Qt model can map each onto its begin/end calls one to one and a
// tree view can follow the expanded and selected state the model keeps.
//
// Children are given as inclusive row ranges first..last of their parent; the
// parent of the drive nodes is the tree's invisible root. A node arrives with
// the children it already has (a placeholder, say): they are not announced on
// their own. Every call is made on the window thread from inside the tree's
// operation; an observer must not change the tree between an about-to call
// and its done call. What a view reports back while the tree navigates is
// ignored (FolderTree::navigating), so a view may echo every change it is
// told about.

#include <cstddef>

#include "browse/folder_node.h"

namespace kavrin {

class FolderTreeObserver {
 public:
  virtual ~FolderTreeObserver() = default;

  virtual void childrenAboutToBeInserted(const FolderNode& /*parent*/, std::size_t /*first*/, std::size_t /*last*/) {}
  virtual void childrenInserted(const FolderNode& /*parent*/, std::size_t /*first*/, std::size_t /*last*/) {}
  // The nodes are still there during the about-to call and gone after it.
  virtual void childrenAboutToBeRemoved(const FolderNode& /*parent*/, std::size_t /*first*/, std::size_t /*last*/) {}
  virtual void childrenRemoved(const FolderNode& /*parent*/, std::size_t /*first*/, std::size_t /*last*/) {}

  virtual void nodeAboutToExpand(const FolderNode& /*node*/) {}
  virtual void nodeExpanded(const FolderNode& /*node*/) {}
  virtual void nodeAboutToCollapse(const FolderNode& /*node*/) {}
  virtual void nodeCollapsed(const FolderNode& /*node*/) {}

  // Either side may be null (nothing selected). A selected node about to be
  // removed is unselected first, so a view never holds a removed selection.
  virtual void selectionAboutToChange(const FolderNode* /*previous*/, const FolderNode* /*next*/) {}
  virtual void selectionChanged(const FolderNode* /*previous*/, const FolderNode* /*current*/) {}
};

}  // namespace kavrin
