#include "browse/folder_tree.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::TempFolder;
using testing::writeFile;

// The real file services, counting what the tree reads: full listings and
// probes per folder, and whether a probe was handed an entry after its
// visitor had said stop. A test can add drive roots (media mounted at its
// temporary folders) and act just before a folder is listed.
class CountingFileSystem : public PosixFileSystem {
 public:
  void forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const override {
    ++listings[Text(folder)];
    if (beforeListing) beforeListing(folder);
    PosixFileSystem::forEachEntry(folder, visit);
  }

  void forEachEntryUntil(TextView folder, const std::function<bool(const DirEntry&)>& visit) const override {
    ++probes[Text(folder)];
    bool stopped = false;
    PosixFileSystem::forEachEntryUntil(folder, [&](const DirEntry& entry) {
      if (stopped) visitedAfterStop = true;
      ++probeVisits[Text(folder)];
      stopped = !visit(entry);
      return !stopped;
    });
  }

  std::vector<Text> driveRoots() const override {
    std::vector<Text> roots = PosixFileSystem::driveRoots();
    roots.insert(roots.end(), extraRoots.begin(), extraRoots.end());
    return roots;
  }

  void resetCounts() {
    listings.clear();
    probes.clear();
    probeVisits.clear();
  }

  mutable std::map<Text, int> listings;
  mutable std::map<Text, int> probes;
  mutable std::map<Text, int> probeVisits;
  mutable bool visitedAfterStop = false;
  std::vector<Text> extraRoots;
  std::function<void(TextView)> beforeListing;
};

// A view's side of the notifications. It checks that every about-to call is
// answered by its done call with the same arguments and that no removal takes
// the selected node with it, and keeps the done calls as text, nodes named by
// their path below base ("." for base itself). With echo on it reports every
// expand, collapse and selection back, as a tree widget does when the model
// drives it.
class Recorder : public FolderTreeObserver {
 public:
  Recorder(FolderTree& tree, Text base) : tree_(tree), base_(std::move(base)) { tree_.addObserver(this); }
  ~Recorder() override { tree_.removeObserver(this); }

  std::vector<std::string> events;
  bool echo = false;

  void childrenAboutToBeInserted(const FolderNode& parent, std::size_t first, std::size_t last) override {
    open(rows("insert", parent, first, last));
  }
  void childrenInserted(const FolderNode& parent, std::size_t first, std::size_t last) override {
    close(rows("insert", parent, first, last));
  }
  void childrenAboutToBeRemoved(const FolderNode& parent, std::size_t first, std::size_t last) override {
    for (const FolderNode* node = tree_.selected(); node; node = node->parent())
      EXPECT_NE(node->parent(), &parent) << "the selection " << name(tree_.selected()) << " is being removed";
    open(rows("remove", parent, first, last));
  }
  void childrenRemoved(const FolderNode& parent, std::size_t first, std::size_t last) override {
    EXPECT_EQ(parent.childCount(), 0u);
    close(rows("remove", parent, first, last));
  }
  void nodeAboutToExpand(const FolderNode& node) override { open("expand " + name(&node)); }
  void nodeExpanded(const FolderNode& node) override {
    close("expand " + name(&node));
    // As a view's index hands the node back.
    if (echo) tree_.expandNode(const_cast<FolderNode&>(node));
  }
  void nodeAboutToCollapse(const FolderNode& node) override { open("collapse " + name(&node)); }
  void nodeCollapsed(const FolderNode& node) override {
    close("collapse " + name(&node));
    if (echo) tree_.collapseNode(const_cast<FolderNode&>(node));
  }
  void selectionAboutToChange(const FolderNode* previous, const FolderNode* next) override {
    open("select " + name(previous) + " -> " + name(next));
  }
  void selectionChanged(const FolderNode* previous, const FolderNode* current) override {
    close("select " + name(previous) + " -> " + name(current));
    if (echo && current) tree_.selectNode(const_cast<FolderNode&>(*current));
  }

 private:
  std::string name(const FolderNode* node) const {
    if (!node) return "-";
    const Text path = FolderTree::nodePath(*node);
    if (path == base_) return ".";
    if (path.starts_with(base_ + kPathSeparator)) return toUtf8(TextView(path).substr(base_.size() + 1));
    return toUtf8(path);
  }
  std::string rows(const char* what, const FolderNode& parent, std::size_t first, std::size_t last) const {
    return std::string(what) + " " + name(&parent) + " " + std::to_string(first) + ".." + std::to_string(last);
  }
  void open(std::string event) {
    EXPECT_EQ(pending_, "") << "before " << event;
    pending_ = std::move(event);
  }
  void close(std::string event) {
    EXPECT_EQ(pending_, event);
    pending_.clear();
    events.push_back(std::move(event));
  }

  FolderTree& tree_;
  Text base_;
  std::string pending_;
};

// The temporary folder is mounted as the last drive, so that the walks of a
// test start there and read nothing outside it.
class FolderTreeTest : public ::testing::Test {
 protected:
  FolderTreeTest() {
    fs.extraRoots = {dir.path()};
    tree.buildDriveList();
  }

  // Folders end with "/", other texts are files; missing parents are made.
  void make(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
      std::filesystem::create_directories(std::filesystem::path(dir.native(path)).parent_path());
      if (path.back() != '/') writeFile(dir.native(path), "data");
    }
  }

  Text at(const std::string& relative) const { return relative.empty() ? dir.path() : dir.path(relative); }
  FolderNode& drive() { return tree.root().child(tree.driveCount() - 1); }

  // The node of a path; a test that finds none fails with its name.
  FolderNode& node(const std::string& relative) {
    if (FolderNode* found = find(tree.root(), at(relative))) return *found;
    throw std::runtime_error("no node for " + relative);
  }
  static FolderNode* find(FolderNode& from, const Text& path) {
    for (std::size_t row = 0; row < from.childCount(); ++row) {
      FolderNode& child = from.child(row);
      if (child.isPlaceholder()) continue;
      if (FolderTree::nodePath(child) == path) return &child;
      if (FolderNode* found = find(child, path)) return found;
    }
    return nullptr;
  }

  // The children's texts in name order, a placeholder written as "[TempItem]".
  static std::vector<std::string> children(const FolderNode& parent) {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < parent.childCount(); ++row) {
      const FolderNode& child = parent.child(row);
      names.push_back(child.isPlaceholder() ? "[" + toUtf8(child.text()) + "]" : toUtf8(child.text()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool hasPlaceholder(const FolderNode& node) {
    return node.childCount() == 1 && node.child(0).isPlaceholder() && node.child(0).text() == u"TempItem";
  }
  Text selectedPath() const { return tree.selected() ? FolderTree::nodePath(*tree.selected()) : Text(u"(none)"); }

  TempFolder dir;
  CountingFileSystem fs;
  std::vector<Text> listed;
  FolderTree tree{fs, [this](const Text& folder) { listed.push_back(folder); }};
  Recorder recorder{tree, dir.path()};
};

TEST_F(FolderTreeTest, DrivesFollowTheRootsSlashFirstEachWithAPlaceholderAndNoneIsRead) {
  const std::vector<Text> roots = fs.driveRoots();
  ASSERT_EQ(tree.driveCount(), roots.size());
  EXPECT_EQ(tree.root().child(0).text(), u"/");
  for (std::size_t row = 0; row < roots.size(); ++row) {
    EXPECT_EQ(tree.root().child(row).text(), roots[row]);
    EXPECT_TRUE(hasPlaceholder(tree.root().child(row)));
  }
  EXPECT_TRUE(fs.listings.empty());
  EXPECT_TRUE(fs.probes.empty());
  EXPECT_EQ(tree.selected(), nullptr);
  EXPECT_TRUE(listed.empty());
}

TEST_F(FolderTreeTest, ExpandingReadsOneLevelAndProbesEachVisibleSubfolderOnce) {
  make({"full/x/", "empty/", "onlyHidden/.h/", "onlyFile/f", "deep/a/b/c/", ".hidden/y/", "file.txt"});
  std::filesystem::create_directory_symlink(dir.native("full"), dir.native("link"));
  struct Case {
    bool showHidden;
    std::vector<std::string> children;
    std::vector<std::string> withPlaceholder;
  };
  const Case cases[] = {
      {false, {"deep", "empty", "full", "link", "onlyFile", "onlyHidden"}, {"deep", "full", "link"}},
      {true,
       {".hidden", "deep", "empty", "full", "link", "onlyFile", "onlyHidden"},
       {".hidden", "deep", "full", "link", "onlyHidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showHidden ? "H on" : "H off");
    tree.setListingRules(ListingRules::fromSettings(c.showHidden, false));
    fs.resetCounts();
    listed.clear();
    tree.collapseNode(drive());
    tree.expandNode(drive());

    EXPECT_TRUE(drive().expanded());
    EXPECT_EQ(tree.selected(), &drive());
    EXPECT_EQ(tree.CurrentPath, dir.path());
    EXPECT_EQ(listed, std::vector<Text>{dir.path()});
    EXPECT_EQ(children(drive()), c.children);
    std::map<Text, int> probed;
    for (std::size_t row = 0; row < drive().childCount(); ++row) {
      const FolderNode& child = drive().child(row);
      const bool expected = std::count(c.withPlaceholder.begin(), c.withPlaceholder.end(), toUtf8(child.text())) > 0;
      EXPECT_EQ(hasPlaceholder(child), expected) << toUtf8(child.text());
      if (!expected) {
        EXPECT_EQ(child.childCount(), 0u) << toUtf8(child.text());
      }
      probed[at(toUtf8(child.text()))] = 1;
    }
    EXPECT_EQ(fs.listings, (std::map<Text, int>{{dir.path(), 1}}));
    EXPECT_EQ(fs.probes, probed);
  }
  EXPECT_FALSE(fs.visitedAfterStop);
}

TEST_F(FolderTreeTest, AProbeStopsReadingAtTheFirstVisibleSubfolder) {
  for (int i = 0; i < 40; ++i) make({"many/sub" + std::to_string(i) + "/"});
  tree.expandNode(drive());
  ASSERT_TRUE(hasPlaceholder(node("many")));
  EXPECT_EQ(fs.probes[at("many")], 1);
  // Only "." and ".." can come before the first of the 40 subfolders.
  EXPECT_LE(fs.probeVisits[at("many")], 3);
  EXPECT_FALSE(fs.visitedAfterStop);
}

TEST_F(FolderTreeTest, NavigationReadsEachFolderOnTheWayOnceExpandsItAndSelectsTheTarget) {
  make({"a/b/c/d/e/", "a/b/c/file", "a/b/sib/deep/er/", "a/other/"});
  // The second time round the view echoes every change back: a navigation
  // ignores those reports, so nothing is read or listed twice.
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echoing view" : "quiet view");
    fs.resetCounts();
    listed.clear();
    recorder.echo = echo;
    tree.navigateTo(at("a/b/c"));
    recorder.echo = false;

    EXPECT_FALSE(tree.navigating());
    EXPECT_EQ(tree.CurrentPath, at("a/b/c"));
    EXPECT_EQ(selectedPath(), at("a/b/c"));
    EXPECT_EQ(listed, std::vector<Text>{at("a/b/c")});
    EXPECT_EQ(fs.listings, (std::map<Text, int>{{at(""), 1}, {at("a"), 1}, {at("a/b"), 1}, {at("a/b/c"), 1}}));
    EXPECT_EQ(fs.probes, (std::map<Text, int>{{at("a/other"), 1}, {at("a/b/sib"), 1}, {at("a/b/c/d"), 1}}));
    EXPECT_TRUE(drive().expanded());
    EXPECT_TRUE(node("a").expanded());
    EXPECT_TRUE(node("a/b").expanded());
    EXPECT_FALSE(node("a/b/c").expanded());
    EXPECT_EQ(children(node("a/b")), (std::vector<std::string>{"c", "sib"}));
    EXPECT_TRUE(hasPlaceholder(node("a/b/sib")));
    EXPECT_TRUE(hasPlaceholder(node("a/b/c/d")));
  }
}

// The children as they stand, not sorted by the test.
std::vector<std::string> childrenInOrder(const FolderNode& parent) {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < parent.childCount(); ++row) names.push_back(toUtf8(parent.child(row).text()));
  return names;
}

TEST_F(FolderTreeTest, ChildrenComeInNameOrderWhenOpenedAndOnAWalk) {
  make({"b10/", "B2/", "a/x/", "_u/", "Dir 3/", "dir 20/", "file1", "c/"});
  const std::vector<std::string> expected = {"_u", "a", "B2", "b10", "c", "Dir 3", "dir 20"};
  tree.expandNode(drive());
  EXPECT_EQ(childrenInOrder(drive()), expected);
  tree.navigateTo(at("a/x"));
  EXPECT_EQ(childrenInOrder(drive()), expected);
}

TEST_F(FolderTreeTest, ATrailingSeparatorIsIgnoredAndADriveRootOpensTheDriveNode) {
  make({"a/b/x/"});
  struct Case {
    std::string path;
    std::string target;
  };
  const Case cases[] = {{"a/b/", "a/b"}, {"a/b", "a/b"}, {"/", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    listed.clear();
    tree.navigateTo(dir.path() + fromUtf8(c.path == "" || c.path == "/" ? c.path : "/" + c.path));
    EXPECT_EQ(tree.CurrentPath, at(c.target));
    EXPECT_EQ(selectedPath(), at(c.target));
    EXPECT_EQ(listed, std::vector<Text>{at(c.target)});
  }
  // At the drive itself nothing above the target is expanded; its children
  // are read.
  EXPECT_FALSE(drive().expanded());
  EXPECT_EQ(children(drive()), std::vector<std::string>{"a"});
  EXPECT_TRUE(hasPlaceholder(node("a")));
}

TEST_F(FolderTreeTest, APathThatIsNoFolderBelowADriveChangesOnlyCurrentPath) {
  make({"a/", "file.txt"});
  tree.navigateTo(at("a"));
  const std::vector<std::string> before = recorder.events;
  const Text outside = u".";  // a folder, but relative: no drive leads to it
  for (const Text& path : {at("missing"), at("file.txt"), outside}) {
    SCOPED_TRACE(toUtf8(path));
    fs.resetCounts();
    tree.navigateTo(path);
    EXPECT_EQ(tree.CurrentPath, path);
    EXPECT_EQ(selectedPath(), at("a"));
    EXPECT_TRUE(fs.listings.empty());
    EXPECT_EQ(listed, std::vector<Text>{at("a")});
    EXPECT_EQ(recorder.events, before);
  }
}

TEST_F(FolderTreeTest, HiddenFoldersOnTheWayAreShownForThatWalkOnly) {
  make({".h/inner/deep/", ".other/", "shown/"});
  ASSERT_EQ(tree.listingRules().folderAttributeMask, kAttrHidden | kAttrSystem);

  tree.navigateTo(at(".h/inner"));
  EXPECT_EQ(selectedPath(), at(".h/inner"));
  EXPECT_EQ(listed, std::vector<Text>{at(".h/inner")});
  // The whole walk shows hidden folders, not just the one on the way.
  EXPECT_EQ(children(drive()), (std::vector<std::string>{".h", ".other", "shown"}));
  EXPECT_EQ(children(node(".h/inner")), std::vector<std::string>{"deep"});
  EXPECT_EQ(tree.listingRules().folderAttributeMask, kAttrHidden | kAttrSystem);

  // Later opens hide them again.
  tree.selectNode(drive());
  EXPECT_EQ(children(drive()), std::vector<std::string>{"shown"});
  tree.navigateTo(at("shown"));
  EXPECT_EQ(children(drive()), std::vector<std::string>{"shown"});
}

TEST_F(FolderTreeTest, AFolderGoneDuringTheWalkStopsItAtTheDeepestNodeFound) {
  make({"a/b/c/", "a/keep/"});
  fs.beforeListing = [&](TextView folder) {
    if (folder != at("a")) return;
    std::filesystem::remove_all(dir.native("a/b"));
  };
  tree.navigateTo(at("a/b/c"));
  EXPECT_FALSE(tree.navigating());
  EXPECT_EQ(tree.CurrentPath, at("a"));
  EXPECT_EQ(selectedPath(), at("a"));
  EXPECT_EQ(listed, std::vector<Text>{at("a")});
  EXPECT_EQ(children(node("a")), std::vector<std::string>{"keep"});
  EXPECT_TRUE(drive().expanded());
  EXPECT_FALSE(node("a").expanded());
}

// Runs body in a child process that may pass through a folder of mode
// 0711 but not read it: as the user nobody when the tests run as root (whom
// no mode keeps out), else as the user itself. Answers what body wrote, or
// nothing when the child could not drop its rights.
std::optional<std::string> runUnprivileged(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(2);
    // Whatever happens, the child ends here: it must not go on with the
    // rest of the tests.
    std::string report;
    try {
      report = body();
    } catch (const std::exception& error) {
      report = error.what();
    } catch (...) {
      report = "an exception";
    }
    const bool written = ::write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return report;
}

// A home folder on a shared machine: others may pass through it to a folder
// they are given, but not list it. "Go" there reaches that folder; the tree
// shows the home with only the child on the way.
TEST_F(FolderTreeTest, AWalkPassesThroughAFolderItMayNotRead) {
  make({"home/user/photos/2024/", "home/user/photos/a.jpg", "home/other/"});
  const bool root = ::geteuid() == 0;
  // Root's own folder lets the user nobody in; the owner of a 0711 folder
  // could still read it, so a test that runs as that owner takes its read
  // right away as well.
  ASSERT_EQ(::chmod(dir.native().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.native("home").c_str(), root ? 0711 : 0311), 0);
  const std::optional<std::string> report = runUnprivileged([&] {
    if (fs.isFolder(at("home")) && !fs.list(at("home")).empty()) return std::string("home can be read");
    tree.navigateTo(at("home/user/photos"));
    std::string out = toUtf8(tree.CurrentPath) + "|" + toUtf8(selectedPath()) + "|";
    for (const Text& folder : listed) out += toUtf8(folder) + ",";
    out += "|";
    for (const std::string& name : childrenInOrder(node("home"))) out += name + ",";
    out += "|";
    for (const std::string& name : children(node("home/user/photos"))) out += name + ",";
    return out;
  });
  ASSERT_TRUE(report) << "the child could not drop its rights";
  if (*report == "home can be read") GTEST_SKIP() << "this user reads a folder of mode 0711 or 0311";
  const std::string target = toUtf8(at("home/user/photos"));
  EXPECT_EQ(*report, target + "|" + target + "|" + target + ",|user,|2024,");
}

TEST_F(FolderTreeTest, ReopeningAnAncestorUnselectsTheNodesItRemovesFirst) {
  make({"a/b/c/"});
  tree.navigateTo(at("a/b/c"));
  recorder.events.clear();
  listed.clear();

  tree.selectNode(node("a"));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"select a/b/c -> -", "remove a 0..0", "insert a 0..0",
                                                       "select - -> a"}));
  EXPECT_EQ(tree.CurrentPath, at("a"));
  EXPECT_EQ(listed, std::vector<Text>{at("a")});
  EXPECT_TRUE(hasPlaceholder(node("a/b")));
}

TEST_F(FolderTreeTest, RefreshCurrentReadsTheSelectedFolderAgain) {
  make({"a/old/"});
  tree.navigateTo(at("a"));
  make({"a/new/x/", "a/new.txt"});
  fs.resetCounts();
  listed.clear();

  tree.refreshCurrent();
  EXPECT_EQ(children(node("a")), (std::vector<std::string>{"new", "old"}));
  EXPECT_TRUE(hasPlaceholder(node("a/new")));
  EXPECT_EQ(selectedPath(), at("a"));
  EXPECT_EQ(fs.listings, (std::map<Text, int>{{at("a"), 1}}));
  EXPECT_EQ(listed, std::vector<Text>{at("a")});
}

TEST_F(FolderTreeTest, CollapseSelectsAndListsTheSystemDriveWithEveryDriveCollapsed) {
  make({"a/b/"});
  tree.navigateTo(at("a/b"));
  listed.clear();

  tree.collapse();
  EXPECT_EQ(tree.CurrentPath, u"/");
  EXPECT_EQ(tree.selected(), &tree.root().child(0));
  EXPECT_EQ(listed, std::vector<Text>{u"/"});
  EXPECT_GT(tree.root().child(0).childCount(), 0u);
  for (std::size_t row = 0; row < tree.driveCount(); ++row) EXPECT_FALSE(tree.root().child(row).expanded());
}

TEST_F(FolderTreeTest, UpdateDrivesShowsTheRootsAfreshAndReturnsToTheCurrentFolder) {
  make({"a/b/"});
  TempFolder medium;
  tree.navigateTo(at("a/b"));
  const std::size_t drivesBefore = tree.driveCount();

  fs.extraRoots.push_back(medium.path());
  listed.clear();
  tree.updateDrives();
  ASSERT_EQ(tree.driveCount(), drivesBefore + 1);
  EXPECT_EQ(tree.root().child(0).text(), u"/");
  EXPECT_EQ(tree.root().child(tree.driveCount() - 1).text(), medium.path());
  EXPECT_EQ(selectedPath(), at("a/b"));
  EXPECT_EQ(listed, std::vector<Text>{at("a/b")});

  // The folder went away with its medium: the nearest folder above it.
  fs.extraRoots.pop_back();
  std::filesystem::remove(dir.native("a/b"));
  tree.updateDrives();
  EXPECT_EQ(tree.driveCount(), drivesBefore);
  EXPECT_EQ(tree.CurrentPath, at("a"));
  EXPECT_EQ(selectedPath(), at("a"));
}

}  // namespace
}  // namespace kavrin
