/*
 * Exercises copyFolderTree and deleteFolderTree on real folders in a temporary directory.
 * buildTree lays out a tree from a list of Node entries: files, read-only files and folders,
 * pipes, sockets and symbolic links. snapshot reads any tree back into a map from relative path to
 * a text of kind, file mode and content or link target, so two trees compare with one equality.
 * CancelAfter wraps the POSIX file services and raises the shared cancel flag after a set number
 * of copies or deletes, so a test can stop an operation part-way. The FolderTree fixture owns the
 * temporary folder, the failure counter and the cancel flag, which carry over between calls within
 * one test.
 */
#include "operations/folder_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::makeSocket;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// The read-only kinds are built like their writable counterparts, then have their rights lowered
// by buildTree: files at once, folders only after the whole tree exists.
enum class Kind { kFile, kReadOnlyFile, kFolder, kReadOnlyFolder, kPipe, kSocket, kLink };

// One entry of a tree: data is a file's content or a link's target.
struct Node {
  // Relative to the root given to buildTree. Each folder is made with a single mkdir, so a node's
  // parent folder must come earlier in the list.
  std::string path;
  Kind kind;
  std::string data;
};

// Builds the tree below root (root included). Read-only folders lose their
// write right last, once everything inside them is there.
void buildTree(const std::string& root, const std::vector<Node>& nodes) {
  // The root must not exist yet, so a test that builds several trees gives each one a new name. An
  // ASSERT failing here returns from buildTree only, and the calling test goes on.
  ASSERT_EQ(::mkdir(root.c_str(), 0755), 0) << root;
  for (const Node& node : nodes) {
    const std::string path = root + "/" + node.path;
    switch (node.kind) {
      case Kind::kFile: writeFile(path, node.data); break;
      case Kind::kReadOnlyFile:
        writeFile(path, node.data);
        // 0444: readable by all, writable by none; snapshot shows it as mode 292.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        break;
      case Kind::kFolder:
      // A read-only folder starts writable, so the nodes listed after it can still be created
      // inside it.
      case Kind::kReadOnlyFolder: ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; break;
      case Kind::kPipe: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
      case Kind::kSocket: ASSERT_TRUE(makeSocket(path)); break;
      case Kind::kLink: ASSERT_EQ(::symlink(node.data.c_str(), path.c_str()), 0); break;
    }
  }
  // Second pass, after every node exists, because a folder set to 0555 can no longer take new
  // entries. 0555 keeps the search right, so entries inside stay reachable by path.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->kind == Kind::kReadOnlyFolder) {
      ASSERT_EQ(::chmod((root + "/" + it->path).c_str(), 0555), 0);
    }
  }
}

// Every entry below root, links not followed: its kind, a file's mode and
// content, a link's target.
std::map<std::string, std::string> snapshot(std::string root) {
  namespace fs = std::filesystem;
  // Drops a trailing slash so that the substr below removes exactly the root plus one separator.
  // For root "copy2/", the entry "copy2/a.txt" is keyed "a.txt".
  if (root.ends_with('/')) root.pop_back();
  std::map<std::string, std::string> tree;
  // The root itself is not listed, so an empty folder gives an empty map, and a missing root
  // throws. Without follow_directory_symlink the iterator does not descend through links to
  // folders, so a link to "." cannot loop.
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const std::string path = item.path().string();
    struct stat st {};
    // An entry that vanishes between the listing and lstat is left out.
    if (::lstat(path.c_str(), &st) != 0) continue;
    // Pipes, sockets and anything else fall under "other"; folders record no mode.
    std::string what = "other";
    if (S_ISDIR(st.st_mode)) what = "folder";
    if (S_ISLNK(st.st_mode)) what = "link " + fs::read_symlink(item.path()).string();
    // The mode is written in decimal: 0644 becomes 420 and 0444 becomes 292, the numbers the
    // expectations below use.
    if (S_ISREG(st.st_mode)) what = "file " + std::to_string(st.st_mode & 0777) + " " + readFile(path);
    tree[path.substr(root.size() + 1)] = what;
  }
  return tree;
}

// Counts regular files only, by the "file " prefix that snapshot gives them; folders, links and
// other entries are not counted.
std::size_t fileCount(const std::map<std::string, std::string>& tree) {
  return static_cast<std::size_t>(
      std::count_if(tree.begin(), tree.end(), [](const auto& entry) { return entry.second.starts_with("file "); }));
}

// Root ignores permission bits, so cases that depend on a refused access are skipped when this
// holds.
bool runsAsRoot() { return ::geteuid() == 0; }

// The real file services, setting the cancel flag once a number of copies or
// deletes have been made, as a user pressing Cancel part-way would.
class CancelAfter : public FileSystem {
 public:
  // A count of 0 never cancels: the first call brings it to -1, which never equals 0. With 2, the
  // first call leaves 1 and the second reaches 0 and sets the flag. The flag is held by reference
  // and must outlive this object.
  CancelAfter(std::atomic<bool>& cancel, int copiesBeforeCancel, int deletesBeforeCancel)
      : cancel_(cancel), copiesLeft_(copiesBeforeCancel), deletesLeft_(deletesBeforeCancel) {}

  // Calls made, counted whether or not the real call succeeds.
  int copies = 0;
  int deletes = 0;

  // The flag is raised only after the real copy returns, so the copy that triggers the cancel is
  // complete and stays in the target.
  bool copyFile(TextView from, TextView to, bool failIfExists) override {
    ++copies;
    const bool done = real_.copyFile(from, to, failIfExists);
    if (--copiesLeft_ == 0) cancel_ = true;
    return done;
  }
  bool deleteFile(TextView path) override {
    ++deletes;
    const bool done = real_.deleteFile(path);
    if (--deletesLeft_ == 0) cancel_ = true;
    return done;
  }

  // Everything else passes straight to the real services, so only copies and deletes are counted
  // or can trigger the cancel.
  bool exists(TextView path) const override { return real_.exists(path); }
  bool isFolder(TextView path) const override { return real_.isFolder(path); }
  std::uint32_t attributes(TextView path) const override { return real_.attributes(path); }
  bool setNormal(TextView path) override { return real_.setNormal(path); }
  std::vector<DirEntry> list(TextView folder) const override { return real_.list(folder); }
  void forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const override {
    real_.forEachEntry(folder, visit);
  }
  bool rename(TextView from, TextView to) override { return real_.rename(from, to); }
  bool createFolder(TextView path) override { return real_.createFolder(path); }
  bool removeEmptyFolder(TextView path) override { return real_.removeEmptyFolder(path); }
  FsError identity(TextView path, FileIdentity& out) const override { return real_.identity(path, out); }
  FsError moveNoReplace(TextView from, TextView to) override { return real_.moveNoReplace(from, to); }
  FsError copyToNew(TextView from, TextView base, TextView relative, FileIdentity& made) override {
    return real_.copyToNew(from, base, relative, made);
  }
  FsError makeFolder(TextView base, TextView relative, FileIdentity& made) override {
    return real_.makeFolder(base, relative, made);
  }
  FsError moveInFolder(TextView base, TextView fromRelative, TextView toRelative) override {
    return real_.moveInFolder(base, fromRelative, toRelative);
  }
  FsError removeIfSame(TextView base, TextView relative, const FileIdentity& expected) override {
    return real_.removeIfSame(base, relative, expected);
  }
  FsError syncVolume(TextView folder) override { return real_.syncVolume(folder); }
  std::vector<Text> driveRoots() const override { return real_.driveRoots(); }
  bool driveExists(TextView root) const override { return real_.driveExists(root); }
  bool nameFits(TextView name) const override { return real_.nameFits(name); }
  Text programFile() const override { return real_.programFile(); }
  Text expand(TextView text) const override { return real_.expand(text); }

 private:
  PosixFileSystem real_;
  std::atomic<bool>& cancel_;
  int copiesLeft_;
  int deletesLeft_;
};

// Each test gets a fresh temporary folder. failures and cancel are shared by every call within a
// test, so tests that run several cases reset them where a case needs a clean start.
class FolderTree : public ::testing::Test {
 protected:
  bool copy(const std::string& source, const std::string& target, bool withSubfolders = true,
            bool overwrite = false) {
    return copyFolderTree(fs, dir.path(source), dir.path(target), failures, cancel, withSubfolders, overwrite);
  }
  // As the tests below expect it, deleteFolderTree answers 1 when everything went and -1 when
  // cancelled. It answers 0 when the folder is missing or is a file, when something stayed, or
  // when failures was already above 0.
  int remove(const std::string& folder, bool keepFolder = false) {
    return deleteFolderTree(fs, dir.path(folder), failures, cancel, keepFolder);
  }

  TempFolder dir;
  PosixFileSystem fs;
  std::int32_t failures = 0;
  std::atomic<bool> cancel{false};
};

// Hidden names, read-only files, an empty folder, a hidden subfolder two levels down and a
// read-only folder with content; parents precede their children, as buildTree needs.
const std::vector<Node> kMixedTree = {
    {"a.txt", Kind::kFile, "alpha"},
    {".hidden", Kind::kFile, "secret"},
    {"readonly.txt", Kind::kReadOnlyFile, "fixed"},
    {"empty", Kind::kFolder, ""},
    {"sub", Kind::kFolder, ""},
    {"sub/.deep", Kind::kFolder, ""},
    {"sub/.deep/leaf.txt", Kind::kFile, "leaf"},
    {"sub/.deep/leaf-ro", Kind::kReadOnlyFile, "leaf ro"},
    {"locked", Kind::kReadOnlyFolder, ""},
    {"locked/inner", Kind::kFolder, ""},
    {"locked/inner/x", Kind::kReadOnlyFile, "x"},
};

TEST_F(FolderTree, CopyRecreatesTheWholeTreeWithContentsAndModes) {
  buildTree(dir.native("src"), kMixedTree);
  struct Case { const char* source; const char* target; };
  // The same copy with and without trailing slashes, each into a new target; both must give the
  // same tree.
  for (const Case& c : {Case{"src", "copy1"}, Case{"src/", "copy2/"}}) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
    // Reset because the fixture's counter carries over from the previous case.
    failures = 0;
    EXPECT_TRUE(copy(c.source, c.target));
    EXPECT_EQ(failures, 0);
    // Folder modes are not in a snapshot, so the copy of "locked" only has to be a folder.
    EXPECT_EQ(snapshot(dir.native(c.target)), snapshot(dir.native("src")));
  }
}

// The existing subfolder counts too: creating it fails like any other create.
TEST_F(FolderTree, CopyIntoAnExistingFolderMergesAndOverwritesOnlyTheTopLevelWhenAsked) {
  const std::vector<Node> source = {{"a", Kind::kFile, "new a"},  {"c", Kind::kFile, "new c"},
                                    {"sub", Kind::kFolder, ""},    {"sub/b", Kind::kFile, "new b"},
                                    {"sub/d", Kind::kFile, "new d"}};
  const std::vector<Node> existing = {{"a", Kind::kFile, "old a"},
                                      {"mine", Kind::kFile, "keep"},
                                      {"sub", Kind::kFolder, ""},
                                      {"sub/b", Kind::kFile, "old b"}};
  buildTree(dir.native("src"), source);
  struct Case { bool overwrite; const char* a; std::int32_t failures; };
  // Without overwrite 3 failures are counted: a exists, sub cannot be created, and sub/b exists.
  // With overwrite only the top-level a is replaced, so sub and sub/b still fail, giving 2.
  for (const Case& c : {Case{false, "old a", 3}, Case{true, "new a", 2}}) {
    SCOPED_TRACE(c.overwrite ? "overwrite" : "no overwrite");
    // One target per case, since buildTree needs a root that does not exist yet.
    const std::string target = c.overwrite ? "merged-over" : "merged";
    buildTree(dir.native(target), existing);
    failures = 0;
    EXPECT_TRUE(copy("src", target, true, c.overwrite));
    EXPECT_EQ(failures, c.failures);
    // The user's "mine" stays in both cases, and sub/b keeps its old content even with overwrite.
    EXPECT_EQ(snapshot(dir.native(target)), (std::map<std::string, std::string>{
                                                {"a", std::string("file 420 ") + c.a},
                                                {"c", "file 420 new c"},
                                                {"mine", "file 420 keep"},
                                                {"sub", "folder"},
                                                {"sub/b", "file 420 old b"},
                                                {"sub/d", "file 420 new d"},
                                            }));
  }
}

TEST_F(FolderTree, CopyAnswersForSourcesItCannotWalk) {
  writeFile(dir.native("file"), "x");
  ASSERT_EQ(::mkdir(dir.native("empty").c_str(), 0755), 0);
  // Mode 0: nobody but root can list it.
  ASSERT_EQ(::mkdir(dir.native("unreadable").c_str(), 0), 0);
  struct Case { const char* source; bool answer; bool targetMade; };
  // failures is never reset here, so every case must leave it at 0. An unreadable source still
  // answers true, yet no target is made.
  const Case cases[] = {
      {"empty", true, true},
      {"file", false, false},
      {"missing", false, false},
      {"unreadable", true, false},  // listed by nobody but root
  };
  for (const Case& c : cases) {
    // Root can list a mode-0 folder, so this case's expectations would not hold.
    if (runsAsRoot() && std::string(c.source) == "unreadable") continue;
    SCOPED_TRACE(c.source);
    const std::string target = std::string("copy-of-") + c.source;
    EXPECT_EQ(copy(c.source, target), c.answer);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(entryExists(dir.native(target)), c.targetMade);
    if (c.targetMade) {
      EXPECT_TRUE(snapshot(dir.native(target)).empty());
    }
  }
}

TEST_F(FolderTree, CopyWithoutSubfoldersTakesOnlyTheTopLevelFiles) {
  buildTree(dir.native("src"), kMixedTree);
  // An absolute link to a folder inside the source; with subfolders off it is neither copied nor
  // counted as a failure.
  ASSERT_EQ(::symlink(dir.native("src/sub").c_str(), dir.native("src/sublink").c_str()), 0);
  // Only regular files at the top come across. Folders, the link and everything below are left
  // out, and the read-only file keeps mode 292 (0444).
  EXPECT_TRUE(copy("src", "copy", false));
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(snapshot(dir.native("copy")), (std::map<std::string, std::string>{
                                              {"a.txt", "file 420 alpha"},
                                              {".hidden", "file 420 secret"},
                                              {"readonly.txt", "file 292 fixed"},
                                          }));
}

// The target is made before the first poll, and a folder entry is created
// before its poll; nothing else happens once cancel is set.
TEST_F(FolderTree, CopyCancelledBeforeItStartsMakesOnlyWhatComesBeforeThePoll) {
  struct Case { const char* name; std::vector<Node> nodes; std::map<std::string, std::string> copied; };
  const Case cases[] = {
      {"files", {{"a", Kind::kFile, "a"}, {"b", Kind::kFile, "b"}}, {}},
      {"one folder", {{"sub", Kind::kFolder, ""}, {"sub/a", Kind::kFile, "a"}}, {{"sub", "folder"}}},
  };
  // Set once for both cases. The target must still appear, since snapshot of a missing folder
  // would throw instead of giving an empty map.
  cancel = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = std::string("src-") + c.name;
    buildTree(dir.native(source), c.nodes);
    EXPECT_TRUE(copy(source, std::string("copy-") + c.name));
    EXPECT_EQ(failures, 0);
    // In the folder case, sub is created before the poll that stops the copy, so it exists but
    // stays empty.
    EXPECT_EQ(snapshot(dir.native(std::string("copy-") + c.name)), c.copied);
  }
}

TEST_F(FolderTree, CopyCancelledPartWayStopsAndKeepsWhatWasCopied) {
  buildTree(dir.native("src"), {{"t1", Kind::kFile, "1"},
                                {"t2", Kind::kFile, "2"},
                                {"t3", Kind::kFile, "3"},
                                {"sub", Kind::kFolder, ""},
                                {"sub/s1", Kind::kFile, "1"},
                                {"sub/s2", Kind::kFile, "2"},
                                {"sub/s3", Kind::kFile, "3"}});
  // Cancel after the second copy; a delete count of 0 never triggers.
  CancelAfter cancelling(cancel, 2, 0);
  EXPECT_TRUE(copyFolderTree(cancelling, dir.path("src"), dir.path("copy"), failures, cancel, true, false));
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(cancelling.copies, 2);
  const auto copied = snapshot(dir.native("copy"));
  // Which two files were copied depends on the walk order, so only their count and their content
  // are checked.
  EXPECT_EQ(fileCount(copied), 2u);
  const auto original = snapshot(dir.native("src"));
  // at throws if a copied path has no counterpart in the source.
  for (const auto& [path, what] : copied) EXPECT_EQ(what, original.at(path)) << path;
}

// A link to a folder is not walked (here one leads out of the tree and one
// round to the tree itself); a link to a file is copied as that file. What
// cannot be copied is counted.
TEST_F(FolderTree, CopyNeverFollowsALinkToAFolderAndCountsWhatItCannotCopy) {
  buildTree(dir.native("outside"), {{"secret", Kind::kFile, "outside"}});
  // Five entries cannot be copied: the link out of the tree, the loop back to src itself, the
  // dangling link, the pipe and the socket. file-link arrives as a regular file with its target's
  // content.
  buildTree(dir.native("src"), {{"file", Kind::kFile, "inside"},
                                {"file-link", Kind::kLink, "file"},
                                {"outside-link", Kind::kLink, dir.native("outside")},
                                {"loop", Kind::kLink, "."},
                                {"dangling", Kind::kLink, "nowhere"},
                                {"pipe", Kind::kPipe, ""},
                                {"socket", Kind::kSocket, ""}});
  EXPECT_TRUE(copy("src", "copy"));
  EXPECT_EQ(failures, 5);
  EXPECT_EQ(snapshot(dir.native("copy")), (std::map<std::string, std::string>{
                                              {"file", "file 420 inside"},
                                              {"file-link", "file 420 inside"},
                                          }));
}

TEST_F(FolderTree, DeleteRemovesReadOnlyAndSpecialEntries) {
  std::vector<Node> tree = kMixedTree;
  // Added inside locked, whose write right buildTree removes last, so the pipe can still be made;
  // deletion must then empty a read-only folder.
  tree.push_back({"locked/pipe", Kind::kPipe, ""});
  tree.push_back({"socket", Kind::kSocket, ""});
  tree.push_back({"dangling", Kind::kLink, "nowhere"});
  struct Case { const char* name; bool keepFolder; std::int32_t failuresBefore; int answer; std::int32_t failuresAfter; };
  const Case cases[] = {
      {"whole", false, 0, 1, 0},
      {"kept", true, 0, 1, 0},
      // The counter is shared by the whole operation: once it is not 0, every
      // subfolder that had to be walked answers 0 and is counted again (sub,
      // sub/.deep, locked, locked/inner), though everything goes.
      {"after-earlier-failures", false, 1, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own tree under the case's name.
    buildTree(dir.native(c.name), tree);
    // Preset to stand for an earlier failure in the same operation.
    failures = c.failuresBefore;
    EXPECT_EQ(remove(c.name, c.keepFolder), c.answer);
    EXPECT_EQ(failures, c.failuresAfter);
    // Only the kept case leaves the root; the after-failures case still removes everything, root
    // included.
    EXPECT_EQ(entryExists(dir.native(c.name)), c.keepFolder);
    if (c.keepFolder) {
      EXPECT_TRUE(snapshot(dir.native(c.name)).empty());
    }
  }
}

// Removing a link must not touch what it points to, not even its mode.
TEST_F(FolderTree, DeleteRemovesLinksButNotWhatTheyPointTo) {
  // A read-only file and a read-only folder outside the tree. If deleting a link changed the
  // file's mode, the second snapshot would differ.
  const std::vector<Node> outside = {{"secret", Kind::kReadOnlyFile, "keep"}, {"folder", Kind::kReadOnlyFolder, ""}};
  buildTree(dir.native("outside"), outside);
  const auto before = snapshot(dir.native("outside"));
  // Absolute links to a folder and to a file outside, plus a link through ".." back to the
  // temporary folder itself.
  buildTree(dir.native("copy"), {{"folder-link", Kind::kLink, dir.native("outside")},
                                 {"file-link", Kind::kLink, dir.native("outside/secret")},
                                 {"loop", Kind::kLink, ".."}});
  EXPECT_EQ(remove("copy"), 1);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(entryExists(dir.native("copy")));
  EXPECT_EQ(snapshot(dir.native("outside")), before);
}

TEST_F(FolderTree, DeleteAnswersForFoldersItCannotWalk) {
  writeFile(dir.native("file"), "x");
  buildTree(dir.native("tree"), {{"a", Kind::kFile, "a"}});
  struct Case { const char* folder; bool cancelled; int answer; };
  // A missing folder and a file answer 0 without counting a failure. A tree with cancel already
  // set answers -1 before touching anything.
  const Case cases[] = {{"missing", false, 0}, {"file", false, 0}, {"tree", true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // Assigned for every case, since the fixture keeps the flag between calls.
    cancel = c.cancelled;
    EXPECT_EQ(remove(c.folder), c.answer);
    EXPECT_EQ(failures, 0);
  }
  // Neither the file given as a folder nor the cancelled tree lost anything.
  EXPECT_EQ(readFile(dir.native("file")), "x");
  EXPECT_EQ(readFile(dir.native("tree/a")), "a");
}

TEST_F(FolderTree, DeleteCancelledPartWayStopsAndKeepsTheRest) {
  buildTree(dir.native("copy"), {{"1", Kind::kFile, ""},
                                 {"2", Kind::kFile, ""},
                                 {"3", Kind::kFile, ""},
                                 {"4", Kind::kFile, ""},
                                 {"5", Kind::kFile, ""}});
  // Cancel after the second delete; a copy count of 0 never triggers. The operation answers -1 and
  // three of the five files remain.
  CancelAfter cancelling(cancel, 0, 2);
  EXPECT_EQ(deleteFolderTree(cancelling, dir.path("copy"), failures, cancel, false), -1);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(cancelling.deletes, 2);
  EXPECT_EQ(fileCount(snapshot(dir.native("copy"))), 3u);
}

// The top folder itself is not made writable: what it holds cannot be
// deleted, and each refusal is counted.
TEST_F(FolderTree, DeleteCountsWhatItCannotRemove) {
  if (runsAsRoot()) GTEST_SKIP() << "root deletes from read-only folders";
  buildTree(dir.native("locked"), {{"a", Kind::kFile, "a"}});
  // buildTree never locks its root, so the root is locked here, after its file exists.
  ASSERT_EQ(::chmod(dir.native("locked").c_str(), 0555), 0);
  EXPECT_EQ(remove("locked"), 0);
  EXPECT_EQ(failures, 2);  // the file, then the folder that still holds it
  EXPECT_EQ(readFile(dir.native("locked/a")), "a");
}

}  // namespace
}  // namespace kavrin
