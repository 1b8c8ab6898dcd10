#pragma once
// Adding source entries to the index list. A double click adds one entry at
// once; the three bulk adds ("> All >", ">>>>", ">>") run on the worker and
// are split into three steps so that only the first and the last touch the
// lists, each in one call on the window thread:
//
//   beginBulkAdd   window thread: the insert position, the entries that
//                  qualify, the rows deselected
//   walkBulkAdd    any thread: the entries from the last to the first, one
//                  progress step and cancel poll each
//   endBulkAdd     window thread: the duplicates dropped (when the test
//                  applies), the rest inserted with one insertRows call
//
// The outcome is the one of adding the entries one by one, from the last to
// the first, each at the same position and each tested against the list as
// it grows: the rows end up in source order, and a cancel keeps the last
// entries handled.

#include <cstddef>
#include <functional>
#include <vector>

#include "browse/source_entry.h"
#include "naming/index_item.h"

namespace kavrin {

class IndexList;
class SourceList;

enum class AddChoice { Selected, Checked, All };

// The row a source entry becomes: its texts, "No Info" as the preview, no
// result, unchecked and selected.
IndexItem newIndexItem(const SourceEntry& entry);
IndexItem newIndexItem(SourceEntry&& entry);  // takes the entry's texts

// Inserts entry's row at position (the end when beyond it) and answers
// where it landed, or -1 when skipDuplicates is set and a row already names
// the same source. markIt makes the new row the marked row.
std::ptrdiff_t addSourceEntry(IndexList& list, const SourceEntry& entry, std::size_t position, bool markIt,
                              bool skipDuplicates);

struct BulkAdd {
  AddChoice choice = AddChoice::All;
  std::size_t position = 0;       // taken once: the marked row, else the end
  bool skipDuplicates = false;    // the list had rows and duplicates are not permitted
  std::size_t sourceCount = 0;
  std::vector<IndexItem> rows;    // the qualifying entries' rows, in source order
  std::vector<std::size_t> sourceRows;  // the source row of each
};

// Window thread.
BulkAdd beginBulkAdd(IndexList& list, const SourceList& sources, AddChoice choice, bool duplicatesPermitted);

// goOn is asked once per source entry, from the last to the first, before
// the entry is handled (it advances the progress and polls the cancel). At
// its first false the walk stops; the rows of the entries not reached are
// dropped. Answers false when the walk was stopped.
bool walkBulkAdd(BulkAdd& add, const std::function<bool()>& goOn);

// Window thread. Answers the number of rows added. "> All >" leaves row 0
// marked when the list has rows.
std::size_t endBulkAdd(IndexList& list, BulkAdd& add);

// Window thread. Adds rows made from entries that had no source list (each
// a newIndexItem, in their order) as ">>" adds the selected entries of one:
// at the marked row or the end, the rows there deselected, and each source
// once unless duplicates are permitted. Answers the number of rows added.
std::size_t addBuiltRows(IndexList& list, std::vector<IndexItem> rows, bool duplicatesPermitted);

}  // namespace kavrin
