/*
 * Lists a folder with FindFirstFileExW over "folder\*" and hands each entry's name, attribute bits
 * and link flag to a visitor. The return value tells whether the whole folder was read.
 */
#include "platform/win32/win32_listing.h"

#include <windows.h>

#include "platform/path.h"
#include "platform/win32/win32_text.h"

namespace kavrin::win32 {

std::uint32_t logicAttributes(unsigned long windowsAttributes) {
  // Windows' bit values are kept unchanged, masked down to four bits.
  return windowsAttributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrFolder);
}

bool forEachFolderEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit) {
  const auto pattern = callPath(joinPath(folder, u"*", kWindowsPaths));
  if (!pattern) return false;
  WIN32_FIND_DATAW data{};
  const HANDLE find =
      ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  DirEntry entry;
  bool whole = false;
  for (;;) {
    entry.name.assign(data.cFileName, data.cFileName + std::char_traits<wchar_t>::length(data.cFileName));
    entry.attributes = logicAttributes(data.dwFileAttributes);
    // When the reparse bit is set, dwReserved0 holds the reparse tag; only symbolic links and
    // junctions count as links.
    entry.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                   (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    if (!visit(entry)) break;
    if (!::FindNextFileW(find, &data)) {
      // Only ERROR_NO_MORE_FILES counts as reaching the end. A stop by visit or any other error
      // returns false.
      whole = ::GetLastError() == ERROR_NO_MORE_FILES;
      break;
    }
  }
  ::FindClose(find);
  return whole;
}

}  // namespace kavrin::win32
