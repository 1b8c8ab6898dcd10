/*
 * Looks up the user's folders by id and makes chains of folders. knownFolder finds the enum value
 * in a table and asks SHGetKnownFolderPath for it; makeFolders creates a path's missing ancestors
 * before the path itself.
 */
#include "platform/win32/win32_known_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/path.h"
#include "platform/win32/win32_text.h"

namespace kavrin::win32 {
namespace {

struct KnownFolderId {
  KnownFolder folder;
  const KNOWNFOLDERID* id;
};

const KnownFolderId kIds[] = {
    {KnownFolder::LocalAppData, &FOLDERID_LocalAppData}, {KnownFolder::Desktop, &FOLDERID_Desktop},
    {KnownFolder::Documents, &FOLDERID_Documents},       {KnownFolder::Profile, &FOLDERID_Profile},
    {KnownFolder::Pictures, &FOLDERID_Pictures},
};

}  // namespace

std::optional<Text> knownFolder(KnownFolder folder) {
  for (const KnownFolderId& row : kIds) {
    if (row.folder != folder) continue;
    wchar_t* path = nullptr;
    std::optional<Text> found;
    // KF_FLAG_DONT_VERIFY returns the path without checking that the folder exists. The buffer is
    // freed whether or not the call succeeded.
    if (SUCCEEDED(::SHGetKnownFolderPath(*row.id, KF_FLAG_DONT_VERIFY, nullptr, &path))) found = fromWide(path);
    ::CoTaskMemFree(path);
    return found;
  }
  return std::nullopt;
}

bool makeFolders(TextView path) {
  const auto native = callPath(path);
  if (!native) return false;
  const DWORD attributes = ::GetFileAttributesW(native->c_str());
  // An existing entry counts as made only when it is a folder.
  if (attributes != INVALID_FILE_ATTRIBUTES) return attributes & FILE_ATTRIBUTE_DIRECTORY;
  const TextView parent = folderView(path, kWindowsPaths);
  // This is the parent with its last unit dropped. It is empty once the parent is no longer than
  // the path's root, which ends the recursion.
  const TextView trimmed = parent.size() > 1 && parent.size() > pathRoot(path, kWindowsPaths).size()
                               ? parent.substr(0, parent.size() - 1)
                               : TextView();
  if (!trimmed.empty() && trimmed != path && !makeFolders(trimmed)) return false;
  // A folder that appeared between the check and the create counts as made.
  return ::CreateDirectoryW(native->c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace kavrin::win32
