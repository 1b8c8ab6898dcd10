#include "browse/folder_tree.h"

#include "browse/folder_tree_walk.h"
#include "browse/natural_order.h"
#include "platform/path.h"

namespace kavrin {

FolderTree::FolderTree(const FileSystem& fs, ListFolder listFolder) : fs_(fs), listFolder_(std::move(listFolder)) {}

// The root Collapse goes back to: "/", or on Windows the drive it runs from.
Text FolderTree::systemDrive() const {
#ifdef _WIN32
  const Text drive = fs_.expand(u"%SystemDrive%");
  if (!drive.empty() && drive != u"%SystemDrive%") return drive + u"\\";  // "C:" names the drive's current folder
#endif
  return Text(1, kPathSeparator);
}

Text FolderTree::nodePath(const FolderNode& node) {
  // A drive's text is its whole path; the root above the drives has none.
  if (!node.parent_ || !node.parent_->parent_) return node.text_;
  return joinPath(nodePath(*node.parent_), node.text_);
}

bool FolderTree::reportable(const FolderNode& node) const {
  return !navigating_ && !node.placeholder_ && node.parent_;
}

ListingRules FolderTree::listingRules() const {
  ListingRules rules = rulesSource_ ? rulesSource_() : rules_;
  rules.folderAttributeMask &= ~walkShown_;
  return rules;
}

bool FolderTree::isVisibleFolder(const DirEntry& entry, std::uint32_t folderMask) {
  return (entry.attributes & kAttrFolder) != 0 && entry.name != u"." && entry.name != u".." &&
         (entry.attributes & folderMask) == 0;
}

void FolderTree::buildDriveList() {
  navigating_ = false;
  removeChildren(root_);
  NodeList drives;
  for (Text& rootPath : fs_.driveRoots()) {
    drives.push_back(makeNode(std::move(rootPath), false));
    addPlaceholder(*drives.back());
  }
  insertChildren(root_, std::move(drives));
}

bool FolderTree::anyVisibleSubfolder(TextView folder, std::uint32_t folderMask) const {
  bool found = false;
  fs_.forEachEntryUntil(folder, [&](const DirEntry& entry) {
    found = isVisibleFolder(entry, folderMask);
    return !found;
  });
  return found;
}

bool FolderTree::hasVisibleSubfolder(TextView folder, FolderNode& node) {
  const bool found = anyVisibleSubfolder(folder, listingRules().folderAttributeMask);
  if (found) addPlaceholder(node);
  return found;
}

FolderTree::NodeList FolderTree::readSubfolders(TextView folder, std::uint32_t folderMask) const {
  NodeList children;
  fs_.forEachEntry(folder, [&](const DirEntry& entry) {
    if (isVisibleFolder(entry, folderMask)) children.push_back(makeNode(entry.name, false));
  });
  return children;
}

// The subfolders are gathered first, put in name order and probed
// afterwards, so that no two folders are open at once. The children are not
// in the tree yet: their placeholders are attached without a word.
void FolderTree::sortAndProbe(TextView folder, NodeList& children, const FolderNode* skipped,
                              std::uint32_t folderMask) const {
  sortByName(children, [](const std::unique_ptr<FolderNode>& child) { return TextView(child->text_); });
  for (const auto& child : children) {
    if (child.get() == skipped || !anyVisibleSubfolder(joinPath(folder, child->text_), folderMask)) continue;
    NodeList placeholder;
    placeholder.push_back(makeNode(Text(kPlaceholderText), true));
    attach(*child, std::move(placeholder));
  }
}

FolderNode* FolderTree::rebuildChildren(TextView folder, FolderNode& node, std::optional<TextView> wanted) {
  removeChildren(node);
  const std::uint32_t mask = listingRules().folderAttributeMask;
  NodeList children = readSubfolders(folder, mask);
  FolderNode* match = wanted ? passThrough(folder, children, *wanted) : nullptr;
  sortAndProbe(folder, children, match, mask);
  insertChildren(node, std::move(children));
  return match;
}

FolderTree::Children FolderTree::readChildren(TextView folder, const ListingRules& rules) const {
  Children read{Text(folder), readSubfolders(folder, rules.folderAttributeMask)};
  sortAndProbe(folder, read.nodes, nullptr, rules.folderAttributeMask);
  return read;
}

bool FolderTree::showChildren(Children children) {
  if (!selected_ || CurrentPath != children.folder) return false;
  removeChildren(*selected_);
  insertChildren(*selected_, std::move(children.nodes));
  return true;
}

// A folder the user may pass through but not read (a home folder on a shared
// machine) lists no children, yet a path through it leads on: the folder the
// walk wants is shown below it all the same, alone when nothing else could be
// read.
FolderNode* FolderTree::passThrough(TextView folder, NodeList& children, TextView wanted) const {
  for (const auto& child : children)
    if (samePath(child->text_, wanted)) return child.get();
  if (!fs_.isFolder(joinPath(folder, wanted))) return nullptr;
  children.push_back(makeNode(Text(wanted), false));
  return children.back().get();
}

void FolderTree::openFolder(TextView folder, FolderNode& node) {
  rebuildChildren(folder, node, std::nullopt);
  if (listFolder_) listFolder_(Text(folder));
}

void FolderTree::openNode(FolderNode& node) {
  if (!reportable(node)) return;
  CurrentPath = nodePath(node);
  openFolder(CurrentPath, node);
  select(&node);
}

FolderNode* FolderTree::expandToChild(TextView folder, FolderNode& node, TextView wanted) {
  return rebuildChildren(folder, node, wanted);
}

void FolderTree::navigateTo(TextView path) {
  CurrentPath = Text(path);
  navigateTo();
}

void FolderTree::navigateTo() {
  CurrentPath.resize(withoutTrailingSeparators(CurrentPath).size());
  if (!fs_.isFolder(CurrentPath)) return;
  std::vector<Text> drives;
  for (const auto& drive : root_.children_) drives.push_back(drive->text_);
  const std::optional<FolderWalk> route = planWalk(drives, CurrentPath);
  if (!route) return;

  navigating_ = true;
  FolderNode& drive = *root_.children_[route->drive];
  walkShown_ = maskBitsOnWalk(fs_, drive.text_, route->names);
  for (const auto& each : root_.children_) setExpanded(*each, false);
  Text folder;
  FolderNode& target = walk(drive, route->names, folder);
  walkShown_ = 0;
  CurrentPath = std::move(folder);
  if (listFolder_) listFolder_(CurrentPath);
  select(&target);
  // Only now: the view's echo of the selection above is to be ignored.
  navigating_ = false;
}

// Each folder on the way is read once: expandToChild leaves the child it
// finds unread, and the next level reads it. Answers the last node reached,
// with folder set to its path. A name without a node (the folder went away
// after the path was checked) ends the walk at its parent, read just now.
FolderNode& FolderTree::walk(FolderNode& drive, std::span<const Text> names, Text& folder) {
  FolderNode* node = &drive;
  folder = drive.text_;
  for (const Text& name : names) {
    FolderNode* child = expandToChild(folder, *node, name);
    if (!child) return *node;
    setExpanded(*node, true);
    node = child;
    folder = joinPath(folder, name);
  }
  rebuildChildren(folder, *node, std::nullopt);
  return *node;
}

void FolderTree::refreshCurrent() {
  if (selected_) rebuildChildren(CurrentPath, *selected_, std::nullopt);
  if (listFolder_) listFolder_(CurrentPath);
}

// Rebuilding the drives drops the branch and the selection with them, so the
// tree always walks back; a folder that went away with its medium leaves the
// nearest folder above it.
void FolderTree::updateDrives() {
  const Text remembered = CurrentPath;
  buildDriveList();
  navigateTo(nearestFolder(remembered));
}

Text FolderTree::nearestFolder(Text path) const {
  while (path.size() > 1 && !fs_.isFolder(path)) {
    const std::size_t cut = lastSeparator(path);
    if (cut == TextView::npos) break;
    path.resize(cut == 0 ? 1 : cut);
  }
  return path;
}

// The walk collapses every drive before it opens the system drive.
void FolderTree::collapse() { navigateTo(systemDrive()); }

void FolderTree::expandNode(FolderNode& node) {
  if (!reportable(node)) return;
  openNode(node);
  setExpanded(node, true);
}

void FolderTree::collapseNode(FolderNode& node) {
  if (reportable(node)) setExpanded(node, false);
}

void FolderTree::selectNode(FolderNode& node) {
  if (reportable(node) && selected_ != &node) openNode(node);
}

}  // namespace kavrin
