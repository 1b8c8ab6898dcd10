#include "browse/source_listing.h"

#include <algorithm>
#include <utility>

#include "browse/natural_order.h"
#include "platform/path.h"

namespace kavrin {
namespace {

std::size_t decimalDigits(std::size_t n) {
  std::size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

bool isDotEntry(const Text& name) { return name == u"." || name == u".."; }

TextView fileNameOf(const SourceEntry& entry) { return entry.FileName; }

}  // namespace

SourceListing::SourceListing(const FileSystem& fs, SourceList& list) : fs_(fs), list_(list) {}

bool SourceListing::isFolder(const DirEntry& entry) const { return (entry.attributes & kAttrFolder) != 0; }

void SourceListing::countEntries(std::size_t count, bool readable) {
  runningNumber = 0;
  numberWidth = readable ? decimalDigits(count) : 0;
}

void SourceListing::addEntry(SourceEntry& entry) {
  Text digits = fromInt(static_cast<std::int64_t>(runningNumber + 1));
  if (digits.size() < numberWidth) digits.insert(0, numberWidth - digits.size(), u'0');
  entry.Index = std::move(digits);
  ++runningNumber;
}

// Rows whose numbers outgrew the width (only when more rows are shown than
// were counted) take their place in the text order of their numbers, as in
// any list kept sorted by its first column.
void SourceListing::number(std::vector<SourceEntry>& rows, std::size_t count, bool readable) {
  countEntries(count, readable);
  for (SourceEntry& row : rows) addEntry(row);
  if (decimalDigits(rows.size()) > numberWidth)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SourceEntry& a, const SourceEntry& b) { return a.Index < b.Index; });
  list_.setEntries(std::move(rows));
}

void SourceListing::listFolder(TextView path) { show(read(path)); }

SourceListing::Reading SourceListing::read(TextView folder) const {
  Reading reading{Text(folder), {}, 0, false};
  const std::uint32_t shownFolderMask = folderAttributeMask | fileAttributeMask;
  fs_.forEachEntry(folder, [&](const DirEntry& entry) {
    reading.readable = true;  // "." comes with every folder that can be read
    bool shown = false;
    if (isFolder(entry)) {
      if (isDotEntry(entry.name)) return;
      if (!listFiles && (entry.attributes & folderAttributeMask) == 0) ++reading.count;
      shown = listFolders && (entry.attributes & shownFolderMask) == 0;
    } else if (listFiles && (entry.attributes & fileAttributeMask) == 0) {
      ++reading.count;
      shown = true;
    }
    if (shown) reading.rows.push_back(SourceEntry{Text(), entry.name, joinPath(folder, entry.name)});
  });
  sortByName(reading.rows, fileNameOf);
  return reading;
}

void SourceListing::show(Reading reading) {
  currentFolder_ = std::move(reading.folder);
  number(reading.rows, reading.count, reading.readable);
}

// A folder's entries are read in one go, put in name order and walked
// afterwards, so only one folder is open at a time however deep the tree.
// Folders wait in the same vector as the files, with their full path, until
// their turn comes.
void SourceListing::collectSubtree(TextView folder, std::vector<SourceEntry>& files) const {
  struct Pending {
    SourceEntry entry;
    bool folder;
  };
  std::vector<Pending> pending;
  fs_.forEachEntry(folder, [&](const DirEntry& entry) {
    if (isFolder(entry)) {
      if (entry.isLink || isDotEntry(entry.name) || (entry.attributes & folderAttributeMask) != 0) return;
    } else if ((entry.attributes & fileAttributeMask) != 0) {
      return;
    }
    pending.push_back({SourceEntry{Text(), entry.name, joinPath(folder, entry.name)}, isFolder(entry)});
  });
  sortByName(pending, [](const Pending& each) { return fileNameOf(each.entry); });
  for (Pending& each : pending) {
    if (each.folder)
      collectSubtree(each.entry.Path, files);
    else
      files.push_back(std::move(each.entry));
  }
}

void SourceListing::listSubtreeFiles() {
  std::vector<SourceEntry> files;
  collectSubtree(currentFolder_, files);
  const std::size_t count = listFiles ? files.size() : 0;
  number(files, count, true);
}

void SourceListing::setType(SourceType type) {
  listFiles = type == SourceType::Files;
  listFolders = !listFiles;
  listFolder(currentFolder_);
}

void SourceListing::setShown(std::uint32_t bit, bool shown) {
  for (std::uint32_t* mask : {&fileAttributeMask, &folderAttributeMask}) *mask = shown ? (*mask & ~bit) : (*mask | bit);
}

void SourceListing::toggleBit(std::uint32_t bit) {
  setShown(bit, (folderAttributeMask & bit) != 0);
  if (refresh_)
    refresh_();
  else
    listFolder(currentFolder_);
}

void SourceListing::toggleShowHidden() { toggleBit(kAttrHidden); }

void SourceListing::toggleShowSystem() { toggleBit(kAttrSystem); }

}  // namespace kavrin
