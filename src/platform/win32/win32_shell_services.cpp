#include "platform/win32/win32_shell_services.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/path.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/win32_known_folders.h"
#include "platform/win32/win32_recycle_bin.h"
#include "platform/win32/win32_text.h"

namespace kavrin {
namespace {

struct FolderRow {
  SpecialFolder folder;
  win32::KnownFolder known;
};

constexpr FolderRow kFolders[] = {
    {SpecialFolder::Desktop, win32::KnownFolder::Desktop},
    {SpecialFolder::Documents, win32::KnownFolder::Documents},
    {SpecialFolder::Profile, win32::KnownFolder::Profile},
    {SpecialFolder::Pictures, win32::KnownFolder::Pictures},
};

// Opens the folder, or the folder with the entry selected; false when the
// shell could not parse the path.
bool openSelected(const std::wstring& path) {
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(::SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) return false;
  const HRESULT result = ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  ::CoTaskMemFree(item);
  return SUCCEEDED(result);
}

}  // namespace

std::optional<Text> Win32ShellServices::specialFolder(SpecialFolder folder) {
  for (const FolderRow& row : kFolders)
    if (row.folder == folder) return win32::knownFolder(row.known);
  return std::nullopt;
}

void Win32ShellServices::shellOpen(TextView path) {
  const auto native = win32::callPath(path);
  if (!native) return;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpFile = native->c_str();
  info.nShow = SW_SHOWNORMAL;
  ::ShellExecuteExW(&info);
}

// Selecting an entry in its folder's window; a folder that cannot select
// (the entry is gone) is opened as it is.
void Win32ShellServices::showInFileManager(TextView path) {
  const auto native = win32::callPath(path);
  if (!native) return;
  const win32::ComScope com;
  if (!openSelected(*native)) {
    if (const auto folder = win32::callPath(folderView(path, kWindowsPaths)); folder && !folder->empty())
      openSelected(*folder);
  }
}

TrashOutcome Win32ShellServices::moveToTrash(TextView path) { return win32::recycle(path); }

}  // namespace kavrin
