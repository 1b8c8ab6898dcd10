#pragma once
// The rows as the commands print them: a table for people (Index, Old Name,
// New Name, Result, and what became of the row), or JSON for programs.
//
// JSON form of a row:
//   {"row": 1, "index": "1", "old_name": "...", "new_name": "...",
//    "result": "OK", "source_path": "...", "state": "done"}
// "row" counts from 1 in the order of the rows; "state" (rename, copy) is
// "done", "failed", "skipped" (left out by --skip-errors) or "not tried"
// (the operation stopped before it). A name whose bytes are not UTF-8 has
// U+FFFD in its string where such a byte stood, and beside it the exact
// bytes in standard base64 under the same key followed by "_base64"
// ("old_name_base64"); a name that is UTF-8 has no such key.

#include <span>
#include <string>
#include <string_view>

#include "naming/index_item.h"

namespace kavrin::cli {

struct RowReport {
  std::size_t row = 0;  // the row's place in the list, from 0
  const IndexItem* item = nullptr;
  Text result;             // the Result to show
  std::string_view state;  // empty in a preview
};

// The rows as a table, one line each after a header line; names through
// forTerminal().
std::string rowTable(std::span<const RowReport> rows, bool withState);

// One row as a JSON object.
std::string rowJson(const RowReport& row);

// The rows as a JSON array, one row a line.
std::string rowsJson(std::span<const RowReport> rows);

// "key": a JSON string, with the "_base64" twin where the text is not exact.
std::string jsonTextField(std::string_view key, TextView text);

}  // namespace kavrin::cli
