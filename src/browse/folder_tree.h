#pragma once
// The folder tree: the drive roots and, below them, the folders the user or a
// navigation has opened. It is lazy: a node's children are read only when the
// node is opened, and until then a placeholder child stands for them when the
// folder has a visible subfolder (probed only as far as the first one).
// Opening a node makes its folder the current one (CurrentPath), selects the
// node and hands the folder to the owner's listing, which fills the source
// list. Every open reads the node's children afresh, so an opened node never
// shows stale children; they come in name order (browse/natural_order.h).
//
// Window thread only. Views learn of every change through FolderTreeObserver
// and report the user's expands, collapses and clicks with expandNode,
// collapseNode and selectNode.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "browse/folder_node.h"
#include "browse/folder_tree_observer.h"
#include "browse/folder_tree_rules.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

class FolderTree {
 public:
  // Lists a folder into the source list.
  using ListFolder = std::function<void(const Text& folder)>;

  FolderTree(const FileSystem& fs, ListFolder listFolder);
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;

  void addObserver(FolderTreeObserver* observer);
  void removeObserver(FolderTreeObserver* observer);

  // The current folder, as the path box shows it. The owner may set it (the
  // path box writes it before a navigation); opens and navigations set it.
  Text CurrentPath;

  // The rules every folder read goes by. With a source they are asked of it
  // at each read, so they never lag behind the owner's listing; without one,
  // the rules set here count. navigateTo() without a path shows the current
  // branch by the rules as they are now.
  using RulesSource = std::function<ListingRules()>;
  void setRulesSource(RulesSource source) { rulesSource_ = std::move(source); }
  void setListingRules(const ListingRules& rules) { rules_ = rules; }
  // As a read would take them now (a walk may show more for its way down).
  ListingRules listingRules() const;

  // The invisible parent of the drive nodes.
  FolderNode& root() { return root_; }
  const FolderNode& root() const { return root_; }
  std::size_t driveCount() const { return root_.childCount(); }
  FolderNode* selected() { return selected_; }
  const FolderNode* selected() const { return selected_; }
  // True only while navigateTo runs.
  bool navigating() const { return navigating_; }

  // Where "Collapse" goes.
  Text systemDrive() const;

  // The node's path: the drive root, then the names below it.
  static Text nodePath(const FolderNode& node);

  // Replaces every node by one node per drive root, "/" first, each with a
  // placeholder at once: drives are not probed, a medium may be slow.
  void buildDriveList();
  // Adds the placeholder under node when folder has a visible subfolder,
  // reading the folder only up to the first one; answers whether it did.
  bool hasVisibleSubfolder(TextView folder, FolderNode& node);
  // Rebuilds node's children from folder and lists folder.
  void openFolder(TextView folder, FolderNode& node);
  // Makes node's folder the current one: CurrentPath, its children afresh,
  // its listing, and node selected. Ignored while navigating, and for a
  // placeholder or the root.
  void openNode(FolderNode& node);
  // Rebuilds node's children from folder and answers the child named wanted,
  // or null. That child is neither read nor probed: a walk reads it next.
  // When folder cannot be read but wanted is a folder in it, wanted is its
  // one child.
  FolderNode* expandToChild(TextView folder, FolderNode& node, TextView wanted);

  // Sets CurrentPath to path (less one trailing separator) and, when it is
  // an existing folder below a drive root, rebuilds the branch from that
  // drive down to it: every folder on the way is read once, every node above
  // the target is expanded, the target is selected, CurrentPath becomes its
  // node's path and that folder is listed; nothing else is listed. When the
  // path passes through a hidden (or system) folder, hidden (or system)
  // folders are shown for this walk. A path that is no folder below a drive
  // root changes only CurrentPath. When a name on the way has no folder any
  // more, the walk stops at the deepest node it found, which becomes the
  // current one.
  void navigateTo(TextView path);
  // The same for CurrentPath (after a change of the listing rules).
  void navigateTo();
  // Reads the selected node's children afresh and lists CurrentPath again.
  void refreshCurrent();

  // refreshCurrent's tree half in two steps, so that the reading can run
  // away from the window thread (the rules taken on it beforehand): the
  // subfolders of folder in name order, each probed for a subfolder of its
  // own, held apart from the tree; then, on the window thread, those nodes
  // as the selected node's children. showChildren answers false, changing
  // nothing, when folder is no longer the current one.
  using NodeList = std::vector<std::unique_ptr<FolderNode>>;
  struct Children {
    Text folder;
    NodeList nodes;
  };
  Children readChildren(TextView folder, const ListingRules& rules) const;
  bool showChildren(Children children);
  // "Update": the drive list afresh, then back to the current folder, or to
  // the nearest folder above it that is still there.
  void updateDrives();
  // "Collapse": every drive collapsed, the system drive selected and listed.
  void collapse();

  // What a view reports; ignored while navigating. An expand opens the node
  // first; a selection of another node opens it.
  void expandNode(FolderNode& node);
  void collapseNode(FolderNode& node);
  void selectNode(FolderNode& node);

 private:
  // A node a view may report on: not the root, not a placeholder, and no
  // navigation running.
  bool reportable(const FolderNode& node) const;
  static bool isVisibleFolder(const DirEntry& entry, std::uint32_t folderMask);
  FolderNode* rebuildChildren(TextView folder, FolderNode& node, std::optional<TextView> wanted);
  NodeList readSubfolders(TextView folder, std::uint32_t folderMask) const;
  void sortAndProbe(TextView folder, NodeList& children, const FolderNode* skipped, std::uint32_t folderMask) const;
  bool anyVisibleSubfolder(TextView folder, std::uint32_t folderMask) const;
  FolderNode* passThrough(TextView folder, NodeList& children, TextView wanted) const;
  FolderNode& walk(FolderNode& drive, std::span<const Text> names, Text& folder);
  Text nearestFolder(Text path) const;

  // Edits of the nodes, told to the observers when the parent is in the tree
  // (folder_tree_edits.cpp).
  static std::unique_ptr<FolderNode> makeNode(Text text, bool placeholder);
  bool inTree(const FolderNode& node) const;
  void addPlaceholder(FolderNode& node);
  // Appends nodes to parent's children without telling anyone: for a parent
  // outside the tree, or inside insertChildren's notifications.
  static void attach(FolderNode& parent, NodeList nodes);
  void insertChildren(FolderNode& parent, NodeList nodes);
  void removeChildren(FolderNode& parent);
  void setExpanded(FolderNode& node, bool expanded);
  void select(FolderNode* node);

  template <typename Call>
  void notify(Call call) {
    for (FolderTreeObserver* observer : observers_) call(*observer);
  }

  const FileSystem& fs_;
  ListFolder listFolder_;
  RulesSource rulesSource_;
  ListingRules rules_;
  std::uint32_t walkShown_ = 0;  // attribute bits a navigation in progress shows
  FolderNode root_{Text(), false};
  FolderNode* selected_ = nullptr;
  bool navigating_ = false;
  std::vector<FolderTreeObserver*> observers_;
};

}  // namespace kavrin
