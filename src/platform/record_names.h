#pragma once
// The names of the record files, the same in every record store: "<id>.open"
// while a record is open, "<id>.kvr" once sealed, "<id>.recovery" for the
// hold of a recovery. Ids are 1 to 200 ASCII letters, digits, '-' and '.',
// not beginning with '.': with no separator, no ':' and no leading '.', an
// id cannot name anything but a file in the record folder.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/record_store.h"

namespace kavrin::record_names {

inline constexpr TextView kOpenSuffix = u".open";
inline constexpr TextView kSealedSuffix = u".kvr";
inline constexpr TextView kHoldSuffix = u".recovery";

bool isValidId(TextView id);

// The record a file of the folder is, or nothing for any other file.
std::optional<RecordName> recordOfFile(TextView fileName);

// Newest first: ids begin with their time.
void sortNewestFirst(std::vector<RecordName>& names);

// The holder a hold file names: its text is "<process id> <program>\n".
// One not written yet (its holder is just starting) names no process.
Text holderOf(std::string_view holdFileText);

}  // namespace kavrin::record_names
