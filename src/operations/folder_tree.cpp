#include "operations/folder_tree.h"

#include <vector>

#include "platform/path.h"

namespace kavrin {
namespace {

// One trailing separator off, but never the root itself.
TextView withoutTrailingSeparator(TextView path) {
  if (path.size() > 1 && path.back() == kPathSeparator) path.remove_suffix(1);
  return path;
}

bool isDotEntry(const DirEntry& entry) { return entry.name == u"." || entry.name == u".."; }

bool isFolderEntry(const DirEntry& entry) { return (entry.attributes & kAttrFolder) != 0; }

}  // namespace

bool copyFolderTree(FileSystem& fs, TextView source, TextView target, std::int32_t& failures,
                    const std::atomic<bool>& cancel, bool withSubfolders, bool overwrite) {
  if (!fs.isFolder(source)) return false;
  target = withoutTrailingSeparator(target);
  source = withoutTrailingSeparator(source);

  // Even an empty folder lists "." and "..": nothing at all means it could
  // not be read, and then no target is made.
  const std::vector<DirEntry> entries = fs.list(source);
  if (entries.empty()) return true;
  if (!fs.isFolder(target) && !fs.createFolder(target)) ++failures;

  for (const DirEntry& entry : entries) {
    const Text from = joinPath(source, entry.name);
    const Text to = joinPath(target, entry.name);
    if (!isFolderEntry(entry)) {
      if (cancel.load()) break;
      if (!fs.copyFile(from, to, !overwrite)) ++failures;
    } else if (withSubfolders && !isDotEntry(entry)) {
      if (entry.isLink) {
        if (cancel.load()) break;
        ++failures;
        continue;
      }
      if (!fs.createFolder(to)) ++failures;
      if (cancel.load()) break;
      if (!copyFolderTree(fs, from, to, failures, cancel, true, false)) ++failures;
    }
  }
  return true;
}

int deleteFolderTree(FileSystem& fs, TextView folder, std::int32_t& failures, const std::atomic<bool>& cancel,
                     bool keepFolder) {
  if (cancel.load()) return -1;
  if (!fs.isFolder(folder)) return 0;
  folder = withoutTrailingSeparator(folder);

  const std::vector<DirEntry> entries = fs.list(folder);
  if (entries.empty()) return 0;

  for (const DirEntry& entry : entries) {
    if (isDotEntry(entry)) continue;
    const Text path = joinPath(folder, entry.name);
    if (cancel.load()) return -1;
    if (isFolderEntry(entry) && !entry.isLink) {
      fs.setNormal(path);
      if (!fs.removeEmptyFolder(path) && deleteFolderTree(fs, path, failures, cancel, false) == 0) ++failures;
    } else {
      // setNormal would follow a link and change what it points to; removing
      // the link needs no rights on the link itself.
      if (!entry.isLink) fs.setNormal(path);
      if (!fs.deleteFile(path)) ++failures;
    }
  }

  if (!keepFolder && !fs.removeEmptyFolder(folder)) ++failures;
  return failures == 0 ? 1 : 0;
}

}  // namespace kavrin
