/*
 * Renders row reports as an aligned text table for people or as JSON for programs. rowTable first
 * measures each column as the widest of its header and its cells' terminal widths, then writes the
 * header and every row padded to those widths plus two spaces. The state is appended unpadded as a
 * fifth column only when withState is set. rowsJson wraps rowJson's objects in an array, and
 * rowJson builds each text field through jsonTextField.
 */
#include "cli/row_output.h"

#include <algorithm>
#include <array>

#include "cli/display_text.h"

namespace kavrin::cli {
namespace {

constexpr std::array<std::string_view, 5> kHeaders = {"Index", "Old Name", "New Name", "Result", "State"};

std::array<TextView, 4> cellsOf(const RowReport& row) {
  return {row.item->Index, row.item->OldName, row.item->Preview, row.result};
}

// min() keeps the subtraction from wrapping when a cell is wider than the width: width 8 and shown
// 5 give 5 spaces, while shown 10 gives just the 2 separating spaces.
void pad(std::string& line, std::size_t shown, std::size_t width) {
  line.append(width - std::min(width, shown) + 2, ' ');
}

}  // namespace

std::string rowTable(std::span<const RowReport> rows, bool withState) {
  std::array<std::size_t, 5> widths{};
  for (std::size_t c = 0; c < kHeaders.size(); ++c) widths[c] = kHeaders[c].size();
  for (const RowReport& row : rows) {
    const auto cells = cellsOf(row);
    // The state column keeps its header width, since it is the last column and never padded.
    for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], terminalWidth(cells[c]));
  }
  const std::size_t columns = withState ? 5 : 4;
  std::string out;
  for (std::size_t c = 0; c < columns; ++c) {
    out += kHeaders[c];
    // The last column gets no padding, so no line ends in spaces.
    if (c + 1 < columns) pad(out, kHeaders[c].size(), widths[c]);
  }
  out += '\n';
  for (const RowReport& row : rows) {
    const auto cells = cellsOf(row);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      out += forTerminal(cells[c]);
      // Without state, Result is the last column and is left unpadded; with state, Result is
      // padded before the state is appended.
      if (c + 1 < columns) pad(out, terminalWidth(cells[c]), widths[c]);
    }
    if (withState) out += row.state;
    out += '\n';
  }
  return out;
}

// Built by appending: g++ 12's overlap check misreads a literal added to a
// temporary in an optimised build.
std::string jsonTextField(std::string_view key, TextView text) {
  std::string out = "\"";
  out.append(key).append("\": ").append(jsonString(text));
  // The base64 key appears only for text that is not exact Unicode, and it carries the native
  // bytes.
  if (!isExactUnicode(text))
    out.append(", \"").append(key).append("_base64\": \"").append(base64(toNative(text))).append("\"");
  return out;
}

std::string rowJson(const RowReport& row) {
  // The stored row counts from 0, so it is printed as row + 1.
  std::string out = "{\"row\": " + std::to_string(row.row + 1);
  for (const auto& [key, text] : {std::pair<std::string_view, TextView>{"index", row.item->Index},
                                  {"old_name", row.item->OldName},
                                  {"new_name", row.item->Preview},
                                  {"result", row.result},
                                  {"source_path", row.item->SourcePath}})
    out += ", " + jsonTextField(key, text);
  // A preview has no state, so the key is left out rather than written empty.
  if (!row.state.empty()) out += ", \"state\": \"" + std::string(row.state) + "\"";
  return out + "}";
}

std::string rowsJson(std::span<const RowReport> rows) {
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i == 0 ? "\n  " : ",\n  ") + rowJson(rows[i]);
  // No rows give "[]"; two rows give "[\n  {…},\n  {…}\n]".
  return out + (rows.empty() ? "]" : "\n]");
}

}  // namespace kavrin::cli
