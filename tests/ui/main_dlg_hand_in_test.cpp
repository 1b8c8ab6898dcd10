// Paths handed in from outside through the main dialog, on a real
// temporary tree: the command line browses and adds, a drop onto the index
// list adds, a drop onto the tree or the path box browses.

#include <filesystem>

#include "main_dlg_fixture.h"
#include "platform/path.h"

namespace kavrin::testing {
namespace {

// Each test starts in files mode over a fixed tree in the temporary folder: photos holds b.jpg,
// a.jpg, c.jpg and the empty folder trip, and other holds x.jpg.
class HandInDlgTest : public MainDlgTest {
 protected:
  HandInDlgTest() {
    dlg.buildDriveList(true);
    // Files mode makes the index list refuse folders; TheIndexListTakesOnlyTheKindItLists later
    // switches to folders mode to check the other way round.
    command(kFilesRadio);
    for (const char* name : {"photos", "photos/trip", "other"}) std::filesystem::create_directories(folder.native(name));
    // Each file's contents are its own relative name, and the folders made above must exist before
    // these writes.
    for (const char* name : {"photos/b.jpg", "photos/a.jpg", "photos/c.jpg", "other/x.jpg"})
      writeFile(folder.native(name), name);
  }

  Text at(const std::string& name) const { return folder.path(name); }

  // The rows as "name" (selected rows followed by "*").
  std::string rows() const {
    // Every row gets a trailing space, so two rows read "a.jpg* b.jpg " and an empty list gives an
    // empty string.
    std::string out;
    for (const IndexItem& row : dlg.indexList.rows()) out += toNative(row.OldName) + (row.selected ? "* " : " ");
    return out;
  }
  // Gathers the texts in order while checking that each recorded message is a warning captioned
  // Kavrin; a failed check does not stop the loop.
  std::vector<Text> messageTexts() const {
    std::vector<Text> out;
    for (const RecordedMessage& m : kit.messages) {
      EXPECT_EQ(m.caption, u"Kavrin");
      EXPECT_EQ(m.icon, MessageIcon::Warning);
      out.push_back(m.text);
    }
    return out;
  }
  void startWith(const std::vector<Text>& paths, const Text& working) { dlg.openHandedIn(paths, working); }
};

// One folder, even with a trailing slash, only browses: the source list shows the three files of
// photos and nothing joins the index list.
TEST_F(HandInDlgTest, OneFolderIsBrowsedToAndNothingIsAdded) {
  startWith({u"photos/"}, folder.path());
  EXPECT_EQ(dlg.currentPath, at("photos"));
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, at("photos"));
  EXPECT_EQ(FolderTree::nodePath(*dlg.folderTree.selected()), at("photos"));
  EXPECT_EQ(dlg.sourceList.size(), 3u);
  EXPECT_TRUE(dlg.indexList.empty());
  EXPECT_TRUE(kit.messages.empty());
}

TEST_F(HandInDlgTest, FilesAreAddedInTheirOrderAfterBrowsingToTheFirstOnesFolder) {
  // A name that is not valid UTF-8 must come back to the same bytes through fromNative and
  // toNative, as the check on the fourth row shows.
  writeFile(folder.native("photos/n\xff.jpg"), "");
  // Six paths relative to photos: ../other/x.jpg resolves out of it, the second c.jpg is dropped
  // as a repeat with no message, and gone.jpg is reported, which leaves four rows.
  startWith({u"c.jpg", u"../other/x.jpg", u"./a.jpg", fromNative("n\xff.jpg"), u"gone.jpg", u"c.jpg"}, at("photos"));

  EXPECT_EQ(dlg.currentPath, at("photos"));
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, at("photos"));
  EXPECT_EQ(rows(), "c.jpg* x.jpg* a.jpg* n\xff.jpg* ");
  const IndexItem& x = dlg.indexList.row(1);
  EXPECT_EQ(x.SourcePath, at("other/x.jpg"));
  EXPECT_EQ(x.Index, u"2");
  EXPECT_EQ(x.Preview, u"No Info");
  EXPECT_EQ(toNative(dlg.indexList.row(3).SourcePath), folder.native("photos/n\xff.jpg"));
  EXPECT_EQ(messageTexts(), std::vector<Text>{u"Kavrin could not take these items:\n\ngone.jpg: not found"});
}

TEST_F(HandInDlgTest, TheIndexListTakesOnlyTheKindItLists) {
  startWith({at("photos/trip"), at("photos/a.jpg")}, Text());
  EXPECT_EQ(dlg.currentPath, at("photos"));
  EXPECT_EQ(rows(), "a.jpg* ");
  ASSERT_EQ(kit.messages.size(), 1u);
  // The refused folder gets a message line of its own, with its full path and the kind it was.
  EXPECT_NE(kit.messages[0].text.find(at("photos/trip") + u": a folder"), Text::npos);

  command(kFoldersRadio);
  kit.messages.clear();
  startWith({at("photos/a.jpg"), at("photos/trip"), at("other")}, Text());
  EXPECT_EQ(rows(), "trip* other* ");
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_NE(kit.messages[0].text.find(at("photos/a.jpg") + u": a file"), Text::npos);
}

struct DuplicateCase {
  const char* name;
  bool destinationMode;
  bool duplicates;
  const char* rows;
};

// The list holds b (marked) and a; a, c and b again are handed in.
TEST_F(HandInDlgTest, AddsInFrontOfTheMarkedRowUnderTheDuplicateRule) {
  // Trace: with repeats refused, a.jpg and b.jpg are already listed, so only c.jpg goes in front
  // of the marked b, giving three rows; with repeats permitted all three go in, giving five. Old
  // rows lose their selection and only the new rows are selected.
  const DuplicateCase cases[] = {
      {"notPermitted", false, false, "c.jpg* b.jpg a.jpg "},
      {"doubOffInDestinationMode", true, false, "c.jpg* b.jpg a.jpg "},
      {"permitted", true, true, "a.jpg* c.jpg* b.jpg* b.jpg a.jpg "},
  };
  for (const DuplicateCase& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.indexList.clearAll();
    dlg.destination.ChangeDestination = c.destinationMode ? 1 : 0;
    dlg.Duplicate = c.duplicates ? 1 : 0;
    std::vector<IndexItem> rows;
    for (const char* name : {"b.jpg", "a.jpg"}) {
      IndexItem item;
      item.OldName = fromNative(name);
      item.SourcePath = at(std::string("photos/") + name);
      item.selected = true;
      rows.push_back(item);
    }
    dlg.indexList.insertRows(0, std::move(rows));
    dlg.indexList.setMarkedRow(0);

    dlg.onDropOnIndexList({{at("photos/a.jpg"), at("photos/c.jpg"), at("photos/b.jpg")}, {}});
    EXPECT_EQ(this->rows(), c.rows);
    // The mark stays on b and moves down by the rows added: index 1 of three rows, index 3 of
    // five.
    EXPECT_EQ(dlg.indexList.markedRow(), std::optional<std::size_t>(dlg.indexList.size() - 2));
  }
  EXPECT_TRUE(kit.messages.empty());
}

// Browsing to other first shows that the drop that follows leaves the current folder where it is.
TEST_F(HandInDlgTest, ADropOnTheIndexListAddsWithoutBrowsingAndReportsWhatItLeftOut) {
  dlg.openHandedIn(std::vector<Text>{at("other")}, Text());
  dlg.onDropOnIndexList({{at("photos/b.jpg"), at("photos/gone.jpg")}, {u"sftp://host/y.jpg"}});
  EXPECT_EQ(dlg.currentPath, at("other"));
  EXPECT_EQ(rows(), "b.jpg* ");
  EXPECT_EQ(messageTexts(), std::vector<Text>{u"Kavrin could not take these items:\n\n" + at("photos/gone.jpg") +
                                              u": not found\nsftp://host/y.jpg: not a local file or folder"});
}

struct BrowseDropCase {
  const char* name;
  std::vector<std::string> dropped;
  const char* reached;  // below the temporary folder; null: not moved, a message
};

// folderAfterAFile: photos/trip wins over the earlier x.jpg; filesOnly: gone.jpg is skipped and
// x.jpg's folder other is reached; nothingUsable: the browser stays at the temporary root and one
// message appears.
TEST_F(HandInDlgTest, ADropOnTheTreeOrPathBoxBrowsesToTheFirstFolderElseTheFirstFilesFolder) {
  const BrowseDropCase cases[] = {
      {"folderAfterAFile", {"other/x.jpg", "photos/trip", "photos"}, "photos/trip"},
      {"filesOnly", {"gone.jpg", "other/x.jpg", "photos/a.jpg"}, "other"},
      {"nothingUsable", {"gone.jpg"}, nullptr},
  };
  for (const BrowseDropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the temporary root, so the expected path comes from this case's
    // drop only.
    dlg.openHandedIn(std::vector<Text>{folder.path()}, Text());
    kit.messages.clear();
    DroppedItems items;
    for (const std::string& name : c.dropped) items.paths.push_back(at(name));
    dlg.onDropOnBrowser(items);
    const Text expected = c.reached ? at(c.reached) : folder.path();
    EXPECT_EQ(dlg.currentPath, expected);
    EXPECT_EQ(kit.control(kCurrentPathEdit).text, expected);
    EXPECT_EQ(kit.messages.size(), c.reached ? 0u : 1u);
  }
  EXPECT_TRUE(dlg.indexList.empty());
}

}  // namespace
}  // namespace kavrin::testing
