#pragma once
// Fills the source list from the file system: one folder's files or
// subfolders, or every file of a subtree, each folder's entries in name order
// (browse/natural_order.h, never the file system's own order) and numbered in
// that order. The number width is the digit count of the listing's size, so
// every number of one listing has the same length and their text order is
// the order of the listing.
//
// Each folder is read once per listing: the entries that count towards the
// width and the entries that are shown come from the same read, so they
// cannot disagree about an entry made or removed in between.
//
// Window thread only, but for read().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "browse/folder_tree_rules.h"
#include "browse/source_list.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

enum class SourceType { Folders = 0, Files = 1 };

class SourceListing {
 public:
  // Lists the current folder again by the rules as they are now; the owner
  // routes it through the folder tree so that the branch follows the new
  // masks. Without one, the current folder is simply listed again.
  using Refresh = std::function<void()>;

  SourceListing(const FileSystem& fs, SourceList& list);
  SourceListing(const SourceListing&) = delete;
  SourceListing& operator=(const SourceListing&) = delete;

  // Until the settings are applied both kinds are listed; the width then
  // counts only the files, so folder numbers may outgrow it.
  bool listFiles = true;
  bool listFolders = true;
  // An entry whose attributes share a bit with its mask is not listed. The
  // hidden and system bits are in both masks or in neither.
  std::uint32_t fileAttributeMask = kAttrHidden | kAttrSystem;
  std::uint32_t folderAttributeMask = kAttrHidden | kAttrSystem;
  // Rows numbered so far in the current listing, and the digits each number
  // is padded to (0 when the folder could not be read).
  std::size_t runningNumber = 0;
  std::size_t numberWidth = 0;

  void setRefresh(Refresh refresh) { refresh_ = std::move(refresh); }

  // The rules the folder tree takes for its own folders.
  ListingRules listingRules() const { return ListingRules{folderAttributeMask}; }
  bool showHidden() const { return (folderAttributeMask & kAttrHidden) == 0; }
  bool showSystem() const { return (folderAttributeMask & kAttrSystem) == 0; }

  // The folder the last listFolder listed, which setType lists again.
  const Text& currentFolder() const { return currentFolder_; }

  // Makes folder the current one and lists it, in name order.
  // A folder that cannot be read leaves the list empty.
  void listFolder(TextView folder);
  // listFolder in two steps, so that the reading can run away from the
  // window thread (while the rules cannot change: their controls are off
  // during an operation): the folder's rows read and put in name order, then
  // shown, numbered, as the current folder's.
  struct Reading {
    Text folder;
    std::vector<SourceEntry> rows;
    std::size_t count = 0;  // the entries of the kind listed, for the width
    bool readable = false;
  };
  Reading read(TextView folder) const;
  void show(Reading reading);
  // Every visible file of the current folder and of the visible folders
  // below it, depth first with each folder's entries in name order: a
  // folder's files come where the folder is met, before the rest of its
  // parent's entries. Links to folders are not
  // followed (a link back up would never end).
  void listSubtreeFiles();

  // Lists files or subfolders from now on, and the current folder again.
  void setType(SourceType type);
  // Shows (or hides) the entries that carry bit, in both masks; nothing is
  // listed again.
  void setShown(std::uint32_t bit, bool shown);
  // Show or hide hidden (system) entries, in the list and the tree, then
  // refresh.
  void toggleShowHidden();
  void toggleShowSystem();

 private:
  // The numbering: countEntries fixes the width for count rows and restarts
  // at 1; addEntry gives the row the next number.
  void countEntries(std::size_t count, bool readable);
  void addEntry(SourceEntry& entry);
  void number(std::vector<SourceEntry>& rows, std::size_t count, bool readable);

  bool isFolder(const DirEntry& entry) const;
  void collectSubtree(TextView folder, std::vector<SourceEntry>& files) const;
  void toggleBit(std::uint32_t bit);

  const FileSystem& fs_;
  SourceList& list_;
  Refresh refresh_;
  Text currentFolder_;
};

}  // namespace kavrin
