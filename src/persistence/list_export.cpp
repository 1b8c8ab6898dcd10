/*
 * Builds the bytes of the tab-delimited index list and writes them by replacing the whole file.
 */
#include "persistence/list_export.h"

#include "persistence/profile_text.h"

namespace kavrin {

std::string delimitedListBytes(const std::vector<IndexItem>& rows, std::size_t columns, TextView header) {
  std::string out(kUtf16LeMark);
  appendUtf16Le(out, header);
  for (const IndexItem& row : rows) {
    appendUtf16Le(out, u"\r\n");
    for (std::size_t c = 0; c < columns; ++c) {
      // Columns past the row's own texts still get their separating tab, so with 7 columns the
      // last two texts are empty and each line holds six tabs.
      if (c < kIndexColumnCount)
        appendUtf16Le(out, TextView(row.text(static_cast<IndexColumn>(c))).substr(0, kExportTextLimit));
      if (c + 1 < columns) appendUtf16Le(out, u'\t');
    }
  }
  return out;
}

bool writeDelimitedList(AtomicFile& files, TextView path, const std::vector<IndexItem>& rows,
                        std::size_t columns, TextView header) {
  return files.write(path, delimitedListBytes(rows, columns, header));
}

}  // namespace kavrin
