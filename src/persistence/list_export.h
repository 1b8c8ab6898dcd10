#pragma once
// The index list as tab-delimited text for other programs: the mark FF FE,
// then UTF-16LE. The header line comes first; each row starts with CR LF and
// holds its column texts separated by tabs, each cut to 259 characters and
// written as it is (no quoting). Nothing follows the last row.

#include <cstddef>
#include <string>
#include <vector>

#include "naming/index_item.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace kavrin {

inline constexpr TextView kIndexListHeader = u"Index\tOld Name\tPreview\tResult\tSource Path";
inline constexpr std::size_t kExportTextLimit = 259;

// columns: how many of the row's texts each line holds, in column order
// (columns past the five give empty texts; 0 gives empty lines).
std::string delimitedListBytes(const std::vector<IndexItem>& rows, std::size_t columns, TextView header);

// Replaces the file at the path in one step. False when it cannot be
// written; the path then holds what it held before.
bool writeDelimitedList(AtomicFile& files, TextView path, const std::vector<IndexItem>& rows,
                        std::size_t columns, TextView header);

}  // namespace kavrin
