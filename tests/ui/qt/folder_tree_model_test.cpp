// The folder tree's Qt model and view over a real tree of folders in a
// fresh temporary folder, which stands as the only drive root.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <vector>

#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"
#include "ui/qt/folder_tree_model.h"
#include "ui/qt/folder_tree_view.h"

namespace kavrin {
namespace {

// Real POSIX file system whose only drive root is the one set in root, so the tree's top level
// holds a single node.
class OneDriveFileSystem : public PosixFileSystem {
 public:
  std::vector<Text> driveRoots() const override { return {root}; }
  Text root;
};

// Text is UTF-16, so it converts straight to QString.
QString q(const Text& text) { return QString::fromStdU16String(text); }

class FolderTreeViewTest : public ::testing::Test {
 protected:
  // Three visible folders are made, one hidden folder, and one file that the tree must not show.
  // Root is set before buildDriveList so the only drive is the temporary folder. The view is shown
  // and exposed first, since clicks and visualRect need laid-out rows.
  void SetUp() override {
    for (const char* path : {"a/a1/deep", "a/a2", "b", ".hidden/h1"})
      std::filesystem::create_directories(folder.native(path));
    testing::writeFile(folder.native("c.txt"), "c");
    fs.root = folder.path();
    tree.buildDriveList();
    view.resize(400, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  QModelIndex drive() const { return model.index(0, 0); }
  // The child of parent with this text, or an invalid index.
  QModelIndex child(const QModelIndex& parent, const QString& text) const {
    for (int r = 0; r < model.rowCount(parent); ++r)
      if (model.index(r, 0, parent).data().toString() == text) return model.index(r, 0, parent);
    return {};
  }
  // Sorted, so the file system's order does not matter to comparisons.
  QStringList childTexts(const QModelIndex& parent) const {
    QStringList texts;
    for (int r = 0; r < model.rowCount(parent); ++r) texts << model.index(r, 0, parent).data().toString();
    texts.sort();
    return texts;
  }
  Text path(const char* below) const { return joinPath(folder.path(), fromUtf8(below)); }

  testing::TempFolder folder;
  OneDriveFileSystem fs;
  std::vector<Text> listed;
  // Members start in declaration order: folder, fs and listed before the tree, the tree before the
  // model, and the model before its tester and view. The tree's callback records every folder it
  // lists.
  FolderTree tree{fs, [this](const Text& f) { listed.push_back(f); }};
  FolderTreeModel model{tree};
  // Fatal mode aborts the test on the first broken model rule, checked on every change the model
  // signals.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  FolderTreeView view{model};
};

// Before opening, the drive holds only a "TempItem" placeholder with no icon and nothing is
// listed. Expanding reads "a" and "b" in its place, leaving out c.txt and .hidden.
TEST_F(FolderTreeViewTest, ExpandingReadsTheRealChildrenInPlaceOfThePlaceholder) {
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(drive().data().toString(), q(folder.path()));
  EXPECT_EQ(childTexts(drive()), QStringList({"TempItem"}));
  EXPECT_FALSE(model.index(0, 0, drive()).data(Qt::DecorationRole).isValid());
  EXPECT_TRUE(drive().data(Qt::DecorationRole).isValid());
  EXPECT_TRUE(listed.empty());

  view.expand(drive());
  EXPECT_EQ(childTexts(drive()), QStringList({"a", "b"}));
  EXPECT_TRUE(view.isExpanded(drive()));
  EXPECT_TRUE(tree.root().child(0).expanded());
  // Opening selects and lists the folder.
  EXPECT_EQ(view.currentIndex(), drive());
  EXPECT_EQ(tree.selected(), model.node(drive()));
  EXPECT_EQ(listed, std::vector<Text>({folder.path()}));
  // Below: a placeholder only where a visible subfolder is.
  EXPECT_EQ(childTexts(child(drive(), "a")), QStringList({"TempItem"}));
  // "b" has no subfolder, so no placeholder and no children.
  EXPECT_FALSE(model.hasChildren(child(drive(), "b")));
  EXPECT_TRUE(child(drive(), "a").data(Qt::DecorationRole).isValid());

  view.collapse(drive());
  EXPECT_FALSE(tree.root().child(0).expanded());
}

TEST_F(FolderTreeViewTest, ClickingANodeOpensItsFolder) {
  view.expand(drive());
  // The folders come in the file system's order, so by row.
  const QModelIndex first = model.index(0, 0, drive());
  const QModelIndex second = model.index(1, 0, drive());
  // Clicks the middle of the second row's rectangle in viewport coordinates.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(second).center());
  EXPECT_EQ(tree.selected(), model.node(second));
  // The row's text joined to the root gives the expected opened path.
  EXPECT_EQ(tree.CurrentPath, path(second.data().toString().toUtf8().constData()));
  EXPECT_EQ(listed.back(), tree.CurrentPath);

  // The Up key moves to the first row, which selects and lists it as a click does.
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(tree.selected(), model.node(first));
  EXPECT_EQ(listed.back(), path(first.data().toString().toUtf8().constData()));
  EXPECT_EQ(view.currentIndex(), first);
  EXPECT_TRUE(view.selectionModel()->isSelected(first));
  // Opened: its children read afresh, the placeholder gone.
  EXPECT_FALSE(childTexts(first).contains("TempItem"));
}

// A navigation rebuilds the branch; the view shows it expanded with the
// target selected, and what the view echoes meanwhile opens nothing.
TEST_F(FolderTreeViewTest, NavigationExpandsTheBranchAndSelectsTheTarget) {
  // "b/" has a trailing slash and ".hidden/h1" lies under a hidden folder. branch lists the
  // folders below the drive that must show expanded on the way to the target.
  const struct {
    const char* target;
    std::vector<const char*> branch;
  } cases[] = {
      {"a/a1", {"a"}},
      {"b/", {}},
      {".hidden/h1", {".hidden"}},
      {"a/a1/deep", {"a", "a1"}},
  };
  for (const auto& c : cases) {
    // Cleared so each navigation must list exactly the one target folder.
    listed.clear();
    tree.navigateTo(path(c.target));
    SCOPED_TRACE(c.target);
    ASSERT_TRUE(tree.selected());
    EXPECT_EQ(tree.CurrentPath, FolderTree::nodePath(*tree.selected()));
    EXPECT_EQ(listed, std::vector<Text>({tree.CurrentPath}));
    QModelIndex at = drive();
    EXPECT_TRUE(view.isExpanded(at));
    for (const char* name : c.branch) {
      at = child(at, name);
      ASSERT_TRUE(at.isValid()) << name;
      EXPECT_TRUE(view.isExpanded(at)) << name;
    }
    EXPECT_EQ(view.currentIndex(), model.indexOf(tree.selected()));
    EXPECT_TRUE(view.selectionModel()->isSelected(view.currentIndex()));
    // The target sits under the last branch folder, or under the drive when branch is empty.
    EXPECT_EQ(view.currentIndex().parent(), at);
  }
  // The hidden folder was shown for its walk only.
  tree.navigateTo(folder.path());
  // Back at the root, only the visible folders are children again.
  EXPECT_EQ(childTexts(drive()), QStringList({"a", "b"}));
  EXPECT_EQ(view.currentIndex(), drive());
}

// The context menu event goes straight to the viewport at the middle of "b". One menu request is
// expected, with "b" already current and opened.
TEST_F(FolderTreeViewTest, RightClickSelectsTheNodeUnderTheMouseFirst) {
  view.expand(drive());
  QSignalSpy menus(&view, &FolderTreeView::contextMenuRequested);
  const QPoint on = view.visualRect(child(drive(), "b")).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, on, view.viewport()->mapToGlobal(on));
  QApplication::sendEvent(view.viewport(), &event);
  EXPECT_EQ(menus.count(), 1);
  EXPECT_EQ(tree.CurrentPath, path("b"));
  EXPECT_EQ(view.currentIndex(), child(drive(), "b"));
}

}  // namespace
}  // namespace kavrin
