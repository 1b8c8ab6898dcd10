#pragma once
// A folder's entries through FindFirstFileExW with the large fetch: one
// call returns many entries, and no entry is opened to learn its kind.

#include <functional>

#include "platform/file_system.h"

namespace kavrin::win32 {

// Visits the entries ("." and ".." included) until visit answers false.
// True only when the folder was read to its end.
bool forEachFolderEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit);

// The attribute bits the logic tests, from Windows' own (the same numbers).
std::uint32_t logicAttributes(unsigned long windowsAttributes);

}  // namespace kavrin::win32
