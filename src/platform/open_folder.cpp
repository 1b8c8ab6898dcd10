/*
 * Gives the path-based OpenFolder: each step checks that its names are single components, then
 * rebuilds the path from base, relative and name and hands it to the FileSystem call of the same
 * kind.
 */
#include "platform/open_folder.h"

#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

class PathFolder final : public OpenFolder {
 public:
  PathFolder(FileSystem& fs, TextView base, TextView relative) : fs_(fs), base_(base), relative_(relative) {}

  FsError identity(TextView name, FileIdentity& out) override {
    // Cleared first, so out is empty whatever the result, BadName included.
    out = FileIdentity();
    if (!isSingleComponent(name)) return FsError::BadName;
    return fs_.identity(joinPath(joinPath(base_, relative_), name), out);
  }
  // Below a base no link on the way is followed, as the open folder would
  // not have followed one.
  FsError moveNoReplace(TextView from, TextView to) override {
    if (!isSingleComponent(from) || !isSingleComponent(to)) return FsError::BadName;
    // With a relative part, moveInFolder gets the base apart from the paths below it; with none,
    // both full paths go to moveNoReplace.
    if (!relative_.empty()) return fs_.moveInFolder(base_, joinPath(relative_, from), joinPath(relative_, to));
    return fs_.moveNoReplace(joinPath(base_, from), joinPath(base_, to));
  }
  FsError copyToNew(TextView fromPath, TextView name, FileIdentity& made, bool withChecksum) override {
    made = FileIdentity();
    if (!isSingleComponent(name)) return FsError::BadName;
    return fs_.copyToNew(fromPath, base_, joinPath(relative_, name), made, withChecksum);
  }

 private:
  // A reference: the FileSystem must outlive this folder.
  FileSystem& fs_;
  Text base_;
  Text relative_;
};

}  // namespace

std::unique_ptr<OpenFolder> openFolderByPath(FileSystem& fs, TextView base, TextView relative) {
  return std::make_unique<PathFolder>(fs, base, relative);
}

}  // namespace kavrin
