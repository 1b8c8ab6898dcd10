#include "indexlist/add_sources.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "browse/source_list.h"
#include "indexlist/duplicate_scan.h"
#include "indexlist/index_list.h"
#include "platform/path.h"

namespace kavrin {
namespace {

bool qualifies(const SourceEntry& entry, AddChoice choice) {
  switch (choice) {
    case AddChoice::Selected: return entry.selected;
    case AddChoice::Checked: return entry.checked;
    case AddChoice::All: break;
  }
  return true;
}

// Keeps rows[i] where keep(i); one pass, order kept.
template <class Keep>
void keepRows(BulkAdd& add, Keep keep) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < add.rows.size(); ++i) {
    if (!keep(i)) continue;
    if (kept != i) {
      add.rows[kept] = std::move(add.rows[i]);
      add.sourceRows[kept] = add.sourceRows[i];
    }
    ++kept;
  }
  add.rows.erase(add.rows.begin() + static_cast<std::ptrdiff_t>(kept), add.rows.end());
  add.sourceRows.resize(kept);
}

// Entries added one by one from the last would each be tested against the
// list as it grows: an entry goes in when its source is neither in the list
// nor named by a later entry (handled before it). Of several entries for
// one source, the last in source order is the one kept.
void dropDuplicates(const IndexList& list, BulkAdd& add) {
  keepRows(add, [&](std::size_t i) { return !list.containsSourcePath(add.rows[i].SourcePath); });
  const std::size_t n = add.rows.size();
  PathKeys keys;
  keys.reserve(n);
  for (std::size_t i = n; i-- > 0;) keys.add(add.rows[i].SourcePath);
  const DuplicateScan scan = scanDuplicates(keys.keys());
  if (scan.later.empty()) return;
  std::vector<bool> repeat(n, false);
  for (std::size_t walked : scan.later) repeat[n - 1 - walked] = true;
  keepRows(add, [&](std::size_t i) { return !repeat[i]; });
}

// Fills a row made in place (a bulk add builds its rows where they stay);
// an entry given as a temporary gives up its texts.
template <class Entry>
void fillIndexItem(IndexItem& item, Entry&& entry) {
  item.Index = std::forward<Entry>(entry).Index;
  item.OldName = std::forward<Entry>(entry).FileName;
  item.Preview = u"No Info";
  item.SourcePath = std::forward<Entry>(entry).Path;
  item.selected = true;
}

// The insert position, the selection cleared and whether the duplicate test
// applies: what every bulk add settles before its rows.
BulkAdd startBulkAdd(IndexList& list, AddChoice choice, bool duplicatesPermitted, std::size_t sourceCount) {
  BulkAdd add;
  add.choice = choice;
  add.position = list.markedRow().value_or(list.size());
  list.setAllSelected(false);
  add.skipDuplicates = !list.empty() && !duplicatesPermitted;
  add.sourceCount = sourceCount;
  return add;
}

}  // namespace

IndexItem newIndexItem(const SourceEntry& entry) {
  IndexItem item;
  fillIndexItem(item, entry);
  return item;
}

IndexItem newIndexItem(SourceEntry&& entry) {
  IndexItem item;
  fillIndexItem(item, std::move(entry));
  return item;
}

std::ptrdiff_t addSourceEntry(IndexList& list, const SourceEntry& entry, std::size_t position, bool markIt,
                              bool skipDuplicates) {
  if (skipDuplicates && list.containsSourcePath(entry.Path)) return -1;
  const std::size_t landed = list.insertRow(position, newIndexItem(entry));
  if (markIt) list.setMarkedRow(landed);
  return static_cast<std::ptrdiff_t>(landed);
}

BulkAdd beginBulkAdd(IndexList& list, const SourceList& sources, AddChoice choice, bool duplicatesPermitted) {
  BulkAdd add = startBulkAdd(list, choice, duplicatesPermitted, sources.size());
  const auto& entries = sources.entries();
  const auto qualifying = static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [&](const SourceEntry& e) { return qualifies(e, choice); }));
  add.rows.reserve(qualifying);
  add.sourceRows.reserve(qualifying);
  for (std::size_t row = 0; row < sources.size(); ++row) {
    const SourceEntry& entry = sources.entry(row);
    if (!qualifies(entry, choice)) continue;
    fillIndexItem(add.rows.emplace_back(), entry);
    add.sourceRows.push_back(row);
  }
  return add;
}

bool walkBulkAdd(BulkAdd& add, const std::function<bool()>& goOn) {
  std::size_t firstHandled = add.sourceCount;
  bool completed = true;
  while (firstHandled > 0) {
    if (!goOn()) {
      completed = false;
      break;
    }
    --firstHandled;
  }
  if (!completed) {
    const auto reached = std::lower_bound(add.sourceRows.begin(), add.sourceRows.end(), firstHandled);
    const auto skipped = reached - add.sourceRows.begin();
    add.rows.erase(add.rows.begin(), add.rows.begin() + skipped);
    add.sourceRows.erase(add.sourceRows.begin(), reached);
  }
  return completed;
}

std::size_t endBulkAdd(IndexList& list, BulkAdd& add) {
  if (add.skipDuplicates) dropDuplicates(list, add);
  const std::size_t added = add.rows.size();
  list.insertRows(add.position, std::move(add.rows));
  add.rows.clear();
  add.sourceRows.clear();
  if (add.choice == AddChoice::All && !list.empty()) list.setMarkedRow(0);
  return added;
}

std::size_t addBuiltRows(IndexList& list, std::vector<IndexItem> rows, bool duplicatesPermitted) {
  BulkAdd add = startBulkAdd(list, AddChoice::Selected, duplicatesPermitted, rows.size());
  add.sourceRows.resize(rows.size());
  std::iota(add.sourceRows.begin(), add.sourceRows.end(), std::size_t{0});
  add.rows = std::move(rows);
  return endBulkAdd(list, add);
}

}  // namespace kavrin
