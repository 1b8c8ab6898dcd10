// The left half of the window: folder tree, source list, path box, home and
// quick locations. Deleting sources is in main_dlg_browse_delete.cpp.

#include "browse/path_entry.h"
#include "platform/path.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/popup_menus.h"

namespace kavrin {

// Handles the left half of the window: the table maps control and menu numbers to the handlers
// below, and every move to a folder goes through goToFolder and navigate to the tree's navigateTo,
// then writes the current path back into the path box with exchangeEditFields(false).
// readCurrentFolder takes the folder and its listing rules in one window-thread call and reads
// that folder's children and source listing after it. showCurrentFolder then shows both together
// or neither. Tree events are ignored while a navigation runs, and the home folder lives in
// DefaultPath, ending in a separator.
std::span<const CMainDlg::CommandRow> CMainDlg::browseCommands() {
  static constexpr CommandRow kCommands[] = {
      {kCollapseButton, &CMainDlg::onCollapse},
      {kGoButton, &CMainDlg::onGo},
      {kHomeButton, &CMainDlg::onHome},
      {kUpdateButton, &CMainDlg::onUpdate},
      {kHiddenCheck, &CMainDlg::onShowHidden},
      {kSystemCheck, &CMainDlg::onShowSystem},
      {kFilesRadio, &CMainDlg::onFilesType},
      {kFoldersRadio, &CMainDlg::onFoldersType},
      {kMenuSetAsHome, &CMainDlg::onSetHome},
      {kMenuAddSubdirectoryFiles, &CMainDlg::onAddSubdirectoryFiles},
      {kMenuExploreFolder, &CMainDlg::onExploreFolder},
      {kMenuSourceOpenDirectory, &CMainDlg::onSourceOpenDirectory},
      {kMenuSourcePreview, &CMainDlg::onSourcePreview},
      {kMenuSourceCheckAll, &CMainDlg::onSourceCheckAll},
      {kMenuSourceUncheckAll, &CMainDlg::onSourceUncheckAll},
      {kMenuDeleteSelectedSources, &CMainDlg::onDeleteSources},
      {kMenuDesktop, &CMainDlg::onDesktop},
      {kMenuDocuments, &CMainDlg::onDocuments},
      {kMenuUserProfile, &CMainDlg::onUserProfile},
  };
  return kCommands;
}

// The first build also connects the listing's refresh and the rename's end
// to the tree, so that a change of masks rebuilds the branch by them.
void CMainDlg::buildDriveList(bool initial) {
  folderTree.buildDriveList();
  // Later builds only rebuild the drives, so the two callbacks are set once.
  if (!initial) return;
  sourceListing.setRefresh([this] { navigate(std::nullopt); });
  refreshCurrent = [this] { folderTree.refreshCurrent(); };
}

CMainDlg::CurrentFolderReading CMainDlg::readCurrentFolder() {
  Text folder;
  ListingRules rules;
  onWindow([&] {
    folder = folderTree.CurrentPath;
    rules = folderTree.listingRules();
  });
  // Both reads run after the window-thread call, on the caller's thread, from the copied path and
  // rules.
  return {folderTree.readChildren(folder, rules), sourceListing.read(folder)};
}

void CMainDlg::showCurrentFolder(CurrentFolderReading reading) {
  // Children and listing read for different folders, or children the tree refuses, are dropped and
  // the branch is refreshed instead, so the two halves are not shown out of step.
  if (reading.listing.folder != reading.children.folder || !folderTree.showChildren(std::move(reading.children))) {
    folderTree.refreshCurrent();
    return;
  }
  sourceListing.show(std::move(reading.listing));
}

// A view echoes the changes a navigation makes; those leave the path box as
// the command behind the navigation wants it.
void CMainDlg::onTreeExpand(FolderNode& node) {
  if (folderTree.navigating()) return;
  folderTree.expandNode(node);
  exchangeEditFields(false);
}

void CMainDlg::onTreeSelect(FolderNode& node) {
  // Reselecting the node that is already selected does nothing.
  if (folderTree.navigating() || folderTree.selected() == &node) return;
  folderTree.selectNode(node);
  exchangeEditFields(false);
}

// A relative path would be looked up from the program's working folder,
// which the tree has no branch for.
bool CMainDlg::isReachableFolder(TextView path) const { return !pathRoot(path).empty() && fs_.isFolder(path); }

void CMainDlg::navigate(std::optional<TextView> path) {
  if (path)
    folderTree.navigateTo(*path);
  else
    folderTree.navigateTo();
}

void CMainDlg::goToFolder(TextView path) {
  if (!isReachableFolder(path)) return;
  const FolderNode* selected = folderTree.selected();
  // A path naming the selected node refreshes that branch in place instead of walking the tree to
  // it.
  if (selected && samePath(FolderTree::nodePath(*selected), path))
    folderTree.refreshCurrent();
  else
    navigate(path);
}

void CMainDlg::onCollapse() {
  folderTree.collapse();
  exchangeEditFields(false);
}

void CMainDlg::onUpdate() {
  const Text before = currentPath;
  folderTree.updateDrives();
  // A medium taken away leaves its nearest folder above: show where we are.
  if (currentPath != before) exchangeEditFields(false);
}

void CMainDlg::onGo() {
  // Kept so that a path that cannot be reached leaves the box as it was before the typing.
  const Text previous = currentPath;
  exchangeEditFields(true);
  // A leading variable is expanded before the reachability test, so the test and the walk see the
  // expanded path.
  expandLeadingVariable(currentPath, fs_);
  if (isReachableFolder(currentPath)) {
    goToFolder(Text(currentPath));  // the walk rewrites currentPath
    return;
  }
  kit_.messageBox(u"Path cannot be found. Make sure you typed the name correctly, and then try again.", u"Kavrin",
                  MessageIcon::Warning, MessageButtons::Ok);
  currentPath = previous;
  exchangeEditFields(false);
}

void CMainDlg::setHome(TextView text) {
  // An empty text leaves the old home in place. The home is not tested here; onHome tests it each
  // time it is used.
  if (text.empty()) return;
  DefaultPath = Text(text);
  expandLeadingVariable(DefaultPath, fs_);
  // A home without a trailing separator gets kPathSeparator appended; one that already ends in a
  // separator is kept as it is.
  if (!isSeparator(DefaultPath.back())) DefaultPath.push_back(kPathSeparator);
}

void CMainDlg::onSetHome() {
  if (const FolderNode* selected = folderTree.selected()) {
    setHome(FolderTree::nodePath(*selected));
    return;
  }
  kit_.messageBox(u"No folder is selected, please select a folder from the tree and then try again", u"Kavrin",
                  MessageIcon::Warning, MessageButtons::Ok);
}

void CMainDlg::onHome() {
  // With no home set, the hint below is shown whatever the answer, even right after a folder was
  // assigned.
  if (DefaultPath.empty()) {
    if (kit_.messageBox(u"Home directory not found, please assign a new home directory.\nDo you want to assign "
                        u"selected folder as Home Directory?",
                        u"Kavrin", MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes)
      onSetHome();
    kit_.messageBox(u"Any time you want to assign a Home Directory, select the target folder on the tree, then "
                    u"from right click chose \u201CSet As Home Directory\u201D",
                    u"Kavrin", MessageIcon::Information, MessageButtons::Ok);
  } else if (isReachableFolder(DefaultPath)) {
    navigate(DefaultPath);
    exchangeEditFields(false);
  } else if (kit_.messageBox(u"Home Directory cannot be found.\nDo you want to assign selected folder as Home "
                             u"Directory?",
                             u"Kavrin", MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes) {
    onSetHome();
  }
}

void CMainDlg::goToSpecialFolder(SpecialFolder which) {
  // Without a shell there is no path, and a folder that cannot be reached is ignored without a
  // message.
  const std::optional<Text> path = shell ? shell->specialFolder(which) : std::nullopt;
  if (!path || !isReachableFolder(*path)) return;
  goToFolder(*path);
  exchangeEditFields(false);
}

void CMainDlg::onDesktop() { goToSpecialFolder(SpecialFolder::Desktop); }
void CMainDlg::onDocuments() { goToSpecialFolder(SpecialFolder::Documents); }
void CMainDlg::onUserProfile() { goToSpecialFolder(SpecialFolder::Profile); }

void CMainDlg::onExploreFolder() {
  // Does nothing while no folder is selected or there is no shell.
  if (const FolderNode* selected = folderTree.selected(); selected && shell)
    shell->shellOpen(FolderTree::nodePath(*selected));
}

}  // namespace kavrin
