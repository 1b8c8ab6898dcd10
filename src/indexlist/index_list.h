#pragma once
// The index list: the ordered rows that the next preview and rename work
// on, with every edit the user makes on it directly. Beside the rows it
// keeps the state those edits touch: the marked row, the sort direction, the
// availability of the last rename's undo and the failure count of the last
// test pass.
//
// Every change goes through the list so that its observers and the count of
// source paths stay right. Window thread only; the worker reaches the list
// through its owner's call onto that thread, so there is no lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "naming/index_item.h"
#include "indexlist/index_list_observer.h"
#include "indexlist/path_count.h"
#include "platform/text.h"

namespace kavrin {

// The question asked before the last rename's undo is given up.
inline constexpr TextView kUndoQuestion =
    u"If you apply this operation you will lose the undo of your last operation. Do you want to "
    u"continue?";

class IndexList {
 public:
  IndexList() = default;
  IndexList(const IndexList&) = delete;
  IndexList& operator=(const IndexList&) = delete;

  void addObserver(IndexListObserver* observer);
  void removeObserver(IndexListObserver* observer);

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const IndexItem& row(std::size_t position) const { return rows_[position]; }
  const std::vector<IndexItem>& rows() const { return rows_; }

  // The selection anchor. It stays with its row when rows are inserted at or
  // before it; moves and removals clear it.
  std::optional<std::size_t> markedRow() const { return markedRow_; }
  void setMarkedRow(std::optional<std::size_t> row) { markedRow_ = row; }

  // Direction of the next column sort; every sort flips it.
  bool sortDescending() const { return sortDescending_; }

  bool undoAvailable() const { return undoAvailable_; }
  void setUndoAvailable(bool available);
  int testErrorCount() const { return testErrorCount_; }

  // Changes whenever rows come, go or move, or a row's Index, OldName,
  // Preview or SourcePath is set; not for Result, checks or selection, nor
  // for an editRows pass that leaves every OldName and SourcePath as it
  // was. Equal revisions mean the same rows from the same sources.
  std::uint64_t revision() const { return revision_; }
  void setTestErrorCount(int count) { testErrorCount_ = count; }

  // Inserts at position (the end when beyond it) and answers where the rows
  // landed. One notification for the whole batch.
  std::size_t insertRow(std::size_t position, IndexItem item);
  std::size_t insertRows(std::size_t position, std::vector<IndexItem> items);

  // Whether some row's SourcePath names the same entry as path.
  bool containsSourcePath(TextView path) const;

  void setText(std::size_t row, IndexColumn column, Text text);
  void setChecked(std::size_t row, bool checked);
  void setSelected(std::size_t row, bool selected);
  void setAllChecked(bool checked);
  void setAllSelected(bool selected);
  // Edits rows first..last in place with one notification (for passes that
  // write every row).
  void editRows(std::size_t first, std::size_t last, const std::function<void(IndexItem&)>& edit);
  // Hands every row to edit at once, with one notification, for a pass that
  // writes only Index, Preview, Result and the flags: SourcePath and OldName,
  // which the revision and the path count follow, stay as they are.
  void editResultColumns(const std::function<void(std::span<IndexItem>)>& edit);

  // Re-creates row from at the place the move rules give for to (negative
  // means the top) and bound; answers its final position. The row ends up
  // selected and unchecked.
  std::size_t moveRow(std::size_t from, std::ptrdiff_t to, std::size_t bound);
  void moveSelectedUp(std::size_t step);
  void moveSelectedDown(std::size_t step);

  // Removes the rows at these positions (ascending, each once) with one
  // notification. The marked row stays with its row, or is cleared when its
  // row goes.
  void removeRows(const std::vector<std::size_t>& positions);
  void removeSelected();
  // Answers false, changing nothing, when no row is checked (the caller
  // tells the user).
  bool removeChecked();
  // Also gives up the undo and resets the test failure count, as does any
  // removal that empties the list.
  void clearAll();

  // Called before a command that would make the last rename's undo useless
  // (the caller has asked the user first, with kUndoQuestion, where it asks).
  // Every row for which renamed answers true (a row the rename renamed in
  // place) is re-pointed at its renamed file; the others (rows added since,
  // rows that failed, copies) stay as they are.
  void giveUpUndo(const std::function<bool(const IndexItem&)>& renamed);

  void sortByColumn(IndexColumn column);

 private:
  template <class Call>
  void notify(Call call) {
    for (IndexListObserver* observer : observers_) call(*observer);
  }
  void reorder(const std::vector<std::size_t>& order);
  void moveRows(const std::vector<std::size_t>& from, const std::vector<std::size_t>& to);
  bool removeFlagged(bool IndexItem::*flag);
  void afterRemoval();
  std::vector<std::size_t> selectedRows() const;

  void countPaths() const;

  std::vector<IndexItem> rows_;
  // The source paths are counted when first asked about: rows that come
  // into an empty list at once (a bulk add, a project, a hand-in) and are
  // renamed without another add never need the count. From then on every
  // change keeps it up to date.
  mutable PathCount paths_;
  mutable bool pathsCounted_ = true;  // an empty list's count is complete
  std::optional<std::size_t> markedRow_;
  bool sortDescending_ = true;
  bool undoAvailable_ = false;
  int testErrorCount_ = 0;
  std::uint64_t revision_ = 0;
  std::vector<IndexListObserver*> observers_;
};

}  // namespace kavrin
