// Destination mode: the rename writes renamed copies into the destination and
// never overwrites; the undo deletes the copies (read-only ones too) and
// leaves the sources alone.

#include <sys/stat.h>

#include "ui/main_dlg_fixture.h"

namespace kavrin::testing {
namespace {

// Every test runs in destination mode with an existing "dest" folder inside the test folder, set
// both in the settings and in the edit box.
class DestinationMode : public MainDlgTest {
 protected:
  DestinationMode() {
    ::mkdir(folder.native("dest").c_str(), 0755);
    dlg.destination.ChangeDestination = 1;
    dlg.destination.Destination = folder.path("dest");
    kit.control(kDestinationEdit).text = folder.path("dest");
  }
  // hasCopy checks for a path below "dest"; has checks the source folder itself.
  bool hasCopy(const std::string& name) const { return has("dest/" + name); }
};

TEST_F(DestinationMode, CopiesFilesUnderTheirNewNamesAndUndoDeletesThem) {
  addFiles({"a.txt", "b.txt"});
  ::chmod(folder.native("b.txt").c_str(), 0444);
  setFormat(u"copy/i");
  commandAndFinish(kRenameButton);
  // Each copy must hold the content of its own source (copy1 from a.txt, copy2 from b.txt), and
  // both sources stay in place.
  EXPECT_EQ(readFile(folder.native("dest/copy1.txt")), "a.txt");
  EXPECT_EQ(readFile(folder.native("dest/copy2.txt")), "b.txt");
  EXPECT_TRUE(has("a.txt"));
  EXPECT_TRUE(has("b.txt"));

  commandAndFinish(kUndoButton);
  EXPECT_FALSE(hasCopy("copy1.txt"));
  EXPECT_FALSE(hasCopy("copy2.txt"));  // read-only copies go too
  EXPECT_TRUE(has("a.txt"));
  EXPECT_TRUE(has("b.txt"));
  EXPECT_EQ(dlg.indexList.testErrorCount(), 0);
}

TEST_F(DestinationMode, AnExistingCopyIsNeverOverwritten) {
  addFiles({"a.txt", "b.txt"});
  // Row 2's target name already exists in the destination with content of its own.
  writeFile(folder.native("dest/2.txt"), "precious");
  kit.answerNext(MessageAnswer::Yes);  // the test found one error: go on
  commandAndFinish(kRenameButton);
  // The Result says why the copy did not happen.
  EXPECT_EQ(results(), (std::vector<std::string>{"OK", "Error: Not copied: the name is taken"}));
  EXPECT_EQ(readFile(folder.native("dest/1.txt")), "a.txt");
  EXPECT_EQ(readFile(folder.native("dest/2.txt")), "precious");
  EXPECT_EQ(dlg.indexList.testErrorCount(), 1);
}

// With many rows the destination is read once as a listing: what stands at a
// row's name there still fails that row, each with its own reason.
TEST_F(DestinationMode, ManyRowsFindEveryTakenNameInTheDestination) {
  std::vector<std::string> names;
  // Twelve files, a.txt to l.txt, whose copies are numbered 1 to 12.
  for (char c = 'a'; c <= 'l'; ++c) names.push_back(std::string(1, c) + ".txt");
  addFiles(names);
  // Three kinds of obstacle in the destination: a file at 3.txt, a folder at 7.txt and a symbolic
  // link at 9.txt that points outside it.
  writeFile(folder.native("dest/3.txt"), "precious");
  ::mkdir(folder.native("dest/7.txt").c_str(), 0755);
  ::mkdir(folder.native("outside").c_str(), 0755);
  ASSERT_EQ(::symlink(folder.native("outside").c_str(), folder.native("dest/9.txt").c_str()), 0);
  kit.answerNext(MessageAnswer::Yes);  // the test found errors: go on
  commandAndFinish(kRenameButton);
  std::vector<std::string> expected(names.size(), "OK");
  // Zero-based indexes: rows 3, 7 and 9 become 2, 6 and 8.
  expected[2] = expected[6] = "Error: Not copied: the name is taken";
  expected[8] = "Error: Not copied: a symbolic link stands at the name";
  EXPECT_EQ(results(), expected);
  EXPECT_EQ(readFile(folder.native("dest/3.txt")), "precious");
  EXPECT_EQ(readFile(folder.native("dest/12.txt")), "l.txt");
  // Nothing may be written through the link into the folder it points to.
  EXPECT_FALSE(has("outside/9.txt"));
}

TEST_F(DestinationMode, FolderTreesAreCopiedWholeAndUndoDeletesThem) {
  // Type 0 switches the rows to folders, so a whole tree is copied under its new name.
  dlg.settings.Type = 0;
  // The tree holds a nested folder, an empty hidden folder, a hidden file and a read-only file,
  // and each must arrive in the copy.
  for (const char* path : {"trip", "trip/day1", "trip/.thumbs"}) ::mkdir(folder.native(path).c_str(), 0755);
  writeFile(folder.native("trip/day1/p.jpg"), "photo");
  writeFile(folder.native("trip/.hidden"), "h");
  writeFile(folder.native("trip/ro.txt"), "r");
  ::chmod(folder.native("trip/ro.txt").c_str(), 0444);
  dlg.indexList.insertRow(0, rowFor("trip"));
  setFormat(u"album/i");
  commandAndFinish(kRenameButton);
  EXPECT_EQ(readFile(folder.native("dest/album1/day1/p.jpg")), "photo");
  EXPECT_EQ(readFile(folder.native("dest/album1/.hidden")), "h");
  EXPECT_EQ(readFile(folder.native("dest/album1/ro.txt")), "r");
  EXPECT_TRUE(hasCopy("album1/.thumbs"));
  EXPECT_TRUE(has("trip/day1/p.jpg"));

  commandAndFinish(kUndoButton);
  // The undo removes the copied tree as a whole; the source tree, read-only file included, stays.
  EXPECT_FALSE(hasCopy("album1"));
  EXPECT_TRUE(has("trip/ro.txt"));
  EXPECT_EQ(dlg.indexList.testErrorCount(), 0);
}

TEST_F(DestinationMode, RenameRefusesAnEmptyOrMissingDestination) {
  struct Case {
    const char* name;
    Text destination;
    int code;
    const char16_t* text;
  };
  // An empty destination and a destination that does not exist each get their own balloon text.
  const Case cases[] = {{"empty", u"", 14, u"Destination path must be set!"},
                        {"missing", folder.path("nowhere"), 15, u"Destination path not found!"}};
  addFiles({"a"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.destination.Destination = c.destination;
    kit.balloons.clear();
    commandAndFinish(kRenameButton);
    ASSERT_EQ(kit.balloons.size(), 1u);
    EXPECT_EQ(kit.balloons[0].control, kDestinationEdit);
    EXPECT_EQ(kit.balloons[0].title, u"Destination Error");
    EXPECT_EQ(kit.balloons[0].text, c.text);
    // The handle is kept, so the balloon can be closed later, and the rename does not run: the
    // source stays and no undo is offered.
    EXPECT_EQ(dlg.openBalloon, kit.balloons[0].handle);
    EXPECT_TRUE(has("a"));
    EXPECT_FALSE(dlg.indexList.undoAvailable());
  }
}

TEST_F(DestinationMode, PreviewMarksRowsWhenTheDestinationIsMissing) {
  addFiles({"a"});
  dlg.destination.Destination = folder.path("nowhere");
  kit.control(kDestinationEdit).text = folder.path("nowhere");
  command(kPreviewButton);
  // With the destination missing, the preview writes the reason into the Result column of each row
  // instead of opening a message box.
  EXPECT_EQ(results(), (std::vector<std::string>{"Destination path not found!"}));
  EXPECT_TRUE(kit.messages.empty());  // not counted as an error
}

}  // namespace
}  // namespace kavrin::testing
