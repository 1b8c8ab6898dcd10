/*
 * Tests SourceListing, which reads folders through a file-system object into a SourceList,
 * ordering rows by name and numbering them. It also tests SourceList on its own: column sorts,
 * checks, selection and observer notices. ReadCountingFileSystem wraps the POSIX file services to
 * count reads per folder and can hand entries out in descending order. The fixture ties a
 * temporary folder, that file system, a list and a listing over both together.
 */
#include "browse/source_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browse/source_listing.h"
#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::TempFolder;
using testing::writeFile;

// The real file services, counting the reads per folder. With backwards
// set, each folder's entries are handed out in descending byte order, so
// that a test shows the listing putting them in order itself, whatever
// order the file system has.
class ReadCountingFileSystem : public PosixFileSystem {
 public:
  // The read is counted under the folder's UTF-8 text before anything else. In backwards mode
  // every entry is collected, sorted with > on the name and only then visited, so the caller sees
  // reverse order.
  void forEachEntry(TextView folder, const std::function<void(const DirEntry&)>& visit) const override {
    ++reads[toUtf8(folder)];
    if (!backwards) return PosixFileSystem::forEachEntry(folder, visit);
    std::vector<DirEntry> entries;
    PosixFileSystem::forEachEntry(folder, [&](const DirEntry& entry) { entries.push_back(entry); });
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name > b.name; });
    for (const DirEntry& entry : entries) visit(entry);
  }

  bool backwards = false;
  // Mutable because forEachEntry is const yet must count.
  mutable std::map<std::string, int> reads;
};

class SourceListingTest : public ::testing::Test {
 protected:
  // Takes a pointer to one Text member of SourceEntry and returns that member of every row as
  // UTF-8.
  std::vector<std::string> column(Text SourceEntry::*field) const {
    std::vector<std::string> texts;
    for (const SourceEntry& entry : list.entries()) texts.push_back(toUtf8(entry.*field));
    return texts;
  }
  std::vector<std::string> names() const { return column(&SourceEntry::FileName); }
  std::vector<std::string> numbers() const { return column(&SourceEntry::Index); }
  void makeFolder(const std::string& name) const { std::filesystem::create_directory(tmp.native(name)); }

  TempFolder tmp;
  ReadCountingFileSystem fs;
  SourceList list;
  // Members are built in declaration order, so fs and list already exist when listing takes
  // references to them.
  SourceListing listing{fs, list};
};

struct WidthCase {
  int files;
  std::string first;
  std::string last;
};

// On the disk's own order (hash order on ext4) the numbers would follow no
// order a user could see.
TEST_F(SourceListingTest, NumbersEveryRowToTheWidthOfTheCountInNameOrder) {
  // The padding width is the digit count of the row count: 9 rows give "1" to "9", while 10 rows
  // give "01" to "10".
  for (const WidthCase& c : {WidthCase{9, "1", "9"}, WidthCase{10, "01", "10"}, WidthCase{100, "001", "100"}}) {
    SCOPED_TRACE(c.files);
    // A fresh folder per case keeps earlier cases' files out of the count.
    const TempFolder folder;
    std::vector<std::string> expected;
    for (int i = 0; i < c.files; ++i) {
      expected.push_back("f" + std::to_string(i) + ".txt");
      writeFile(folder.native(expected.back()), "");
    }
    // Cleared so that exactly one read of this folder can be checked.
    fs.reads.clear();
    listing.listFolder(folder.path());

    ASSERT_EQ(list.size(), static_cast<std::size_t>(c.files));
    const std::vector<std::string> indexes = numbers();
    EXPECT_EQ(indexes.front(), c.first);
    EXPECT_EQ(indexes.back(), c.last);
    // A plain string sort is valid here only because every index has the same padded width.
    EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end()));
    EXPECT_EQ(fs.reads[folder.native()], 1);
    EXPECT_EQ(names(), expected);
    for (const SourceEntry& entry : list.entries()) EXPECT_EQ(entry.Path, joinPath(folder.path(), entry.FileName));
  }
}

// Letters without regard to case, numbers by their value, in one folder, in
// each folder of a subtree, and for folders as for files.
TEST_F(SourceListingTest, EveryListingTakesEachFolderInNameOrder) {
  fs.backwards = true;
  for (const char* name : {"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "Img_02.jpg"}) writeFile(tmp.native(name), "");
  makeFolder("dir9");
  makeFolder("dir10");
  for (const char* name : {"dir9/z2", "dir9/Z10", "dir10/z1"}) writeFile(tmp.native(name), "");
  listing.setType(SourceType::Files);
  listing.listFolder(tmp.path());
  // Case is ignored and numbers go by value. Img_02 equals img_2 in value, and the fewer leading
  // zeros put img_2 first.
  EXPECT_EQ(names(), (std::vector<std::string>{"IMG_1.jpg", "img_2.jpg", "Img_02.jpg", "IMG_10.jpg"}));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3", "4"}));

  // Folders are walked where they fall in name order. dir9 sorts before dir10 by value, and both
  // sort before the IMG files, since d comes before i without regard to case. That gives dir9's z2
  // and Z10, then dir10's z1, then the root's files.
  listing.listSubtreeFiles();
  EXPECT_EQ(names(),
            (std::vector<std::string>{"z2", "Z10", "z1", "IMG_1.jpg", "img_2.jpg", "Img_02.jpg", "IMG_10.jpg"}));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));

  listing.setType(SourceType::Folders);
  // Changing the type relists the current folder without another listFolder call.
  EXPECT_EQ(names(), (std::vector<std::string>{"dir9", "dir10"}));
}

TEST_F(SourceListingTest, TypeChoosesFilesOrFoldersAndRelistsTheCurrentFolder) {
  fs.backwards = true;
  writeFile(tmp.native("a.txt"), "");
  writeFile(tmp.native("b.txt"), "");
  makeFolder("c");
  makeFolder("d");
  listing.listFolder(tmp.path());
  // Before the settings are applied both kinds are listed, the width being
  // that of the files alone.
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c", "d"}));
  EXPECT_EQ(listing.numberWidth, 1u);

  listing.setType(SourceType::Folders);
  EXPECT_EQ(names(), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2"}));
  listing.setType(SourceType::Files);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
  // Path is the full path, so the second row points at b.txt inside the folder.
  EXPECT_EQ(list.entry(1).Path, tmp.path("b.txt"));
}

// Nine files and two folders make 11 rows, but the width comes from the 9 files alone, so the
// numbers run 1 to 11 unpadded. Sorted as text, "10" (the row for g1, the tenth by name) lands
// second.
TEST_F(SourceListingTest, NumbersBeyondTheCountedWidthSortByTheirText) {
  fs.backwards = true;
  for (int i = 0; i < 9; ++i) writeFile(tmp.native("f" + std::to_string(i)), "");
  makeFolder("g1");
  makeFolder("g2");
  listing.listFolder(tmp.path());
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(names()[1], "g1");
}

struct VisibilityCase {
  const char* name;
  SourceType type;
  bool hidden;
  bool system;
  std::vector<std::string> shown;
};

TEST_F(SourceListingTest, HiddenAndSystemEntriesOnlyWithTheirBoxOn) {
  fs.backwards = true;
  writeFile(tmp.native("file"), "");
  writeFile(tmp.native(".file"), "");
  // The named pipe is neither a file nor a folder. The cases show it only with the system box on.
  ASSERT_EQ(::mkfifo(tmp.native("pipe").c_str(), 0600), 0);
  makeFolder("dir");
  makeFolder(".dir");
  int refreshes = 0;
  // Every toggle is expected to call this hook, which counts the call and relists.
  listing.setRefresh([&] {
    ++refreshes;
    listing.listFolder(tmp.path());
  });
  const std::vector<VisibilityCase> cases = {
      {"files", SourceType::Files, false, false, {"file"}},
      {"files/H", SourceType::Files, true, false, {".file", "file"}},
      {"files/S", SourceType::Files, false, true, {"file", "pipe"}},
      {"files/HS", SourceType::Files, true, true, {".file", "file", "pipe"}},
      {"folders", SourceType::Folders, false, false, {"dir"}},
      {"folders/H", SourceType::Folders, true, false, {".dir", "dir"}},
  };
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    listing.listFolder(tmp.path());
    listing.setType(c.type);
    const int before = refreshes;
    // A box is toggled only if its state differs from the case's. Since both are turned off again
    // at the end of each case, each case starts with both off, and the refresh count equals the
    // number of boxes turned on.
    if (listing.showHidden() != c.hidden) listing.toggleShowHidden();
    if (listing.showSystem() != c.system) listing.toggleShowSystem();
    EXPECT_EQ(refreshes - before, (c.hidden ? 1 : 0) + (c.system ? 1 : 0));
    EXPECT_EQ(names(), c.shown);
    EXPECT_EQ(listing.fileAttributeMask, listing.folderAttributeMask);
    EXPECT_EQ(listing.listingRules().folderAttributeMask, listing.folderAttributeMask);
    if (c.hidden) listing.toggleShowHidden();
    if (c.system) listing.toggleShowSystem();
    // Both boxes off leaves both attribute bits set in the mask.
    EXPECT_EQ(listing.folderAttributeMask, kAttrHidden | kAttrSystem);
  }
}

// root: a1, b/ (b1, c/ (c1, up -> ..), d1), e2, .h/ (h1), link -> b
TEST_F(SourceListingTest, SubtreeListsEachFolderFilesWhereItIsMetWithoutFollowingLinks) {
  fs.backwards = true;
  writeFile(tmp.native("a1"), "");
  makeFolder("b");
  writeFile(tmp.native("b/b1"), "");
  makeFolder("b/c");
  writeFile(tmp.native("b/c/c1"), "");
  // "up" points back to b, making a loop that would never end if links were followed.
  ASSERT_EQ(::symlink("..", tmp.native("b/c/up").c_str()), 0);
  writeFile(tmp.native("b/d1"), "");
  writeFile(tmp.native("e2"), "");
  makeFolder(".h");
  writeFile(tmp.native(".h/h1"), "");
  ASSERT_EQ(::symlink("b", tmp.native("link").c_str()), 0);
  listing.setType(SourceType::Files);
  listing.listFolder(tmp.path());
  // Cleared after the first listing, so only the subtree walk's reads are counted.
  fs.reads.clear();

  listing.listSubtreeFiles();
  EXPECT_EQ(names(), (std::vector<std::string>{"a1", "b1", "c1", "d1", "e2"}));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(column(&SourceEntry::Path),
            (std::vector<std::string>{tmp.native("a1"), tmp.native("b/b1"), tmp.native("b/c/c1"), tmp.native("b/d1"),
                                      tmp.native("e2")}));
  for (const auto& [folder, count] : fs.reads) EXPECT_EQ(count, 1) << folder;
  // The three folders read are the root, b and b/c. .h is hidden, and link and up are links, so
  // none of them is read.
  EXPECT_EQ(fs.reads.size(), 3u);

  listing.toggleShowHidden();
  listing.listSubtreeFiles();
  // With hidden shown, .h is walked too, and it sorts before a1.
  EXPECT_EQ(names(), (std::vector<std::string>{"h1", "a1", "b1", "c1", "d1", "e2"}));
}

TEST_F(SourceListingTest, UnreadableFolderListsNothing) {
  // Root can read a folder with mode 0, so the check would not hold.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  makeFolder("closed");
  writeFile(tmp.native("closed/f"), "");
  writeFile(tmp.native("open"), "");
  // With no permissions the folder cannot be read. The Files listing of the root still shows only
  // "open", since "closed" is a folder.
  ASSERT_EQ(::chmod(tmp.native("closed").c_str(), 0), 0);
  listing.setType(SourceType::Files);
  listing.listFolder(tmp.path());
  ASSERT_EQ(list.size(), 1u);

  listing.listFolder(tmp.path("closed"));
  EXPECT_TRUE(list.empty());
  // An empty list has nothing to count, so the width drops to 0.
  EXPECT_EQ(listing.numberWidth, 0u);

  listing.listFolder(tmp.path());
  listing.listSubtreeFiles();
  // The subtree walk skips the unreadable folder and still lists the rest.
  EXPECT_EQ(names(), (std::vector<std::string>{"open"}));
}

// Records each reset notice and the row ranges reported as changed.
class ResetCounter : public SourceListObserver {
 public:
  void aboutToReset() override { ++aboutToResets; }
  void reset() override { ++resets; }
  void rowsChanged(std::size_t first, std::size_t last) override { changed.emplace_back(first, last); }
  int aboutToResets = 0;
  int resets = 0;
  std::vector<std::pair<std::size_t, std::size_t>> changed;
};

SourceEntry row(const char16_t* index, const char16_t* name, const char16_t* path) {
  // Fields go in SourceEntry's member order: Index, FileName, Path.
  return SourceEntry{index, name, path};
}

TEST(SourceListTest, SortAlternatesDirectionAndChecksReachEveryRow) {
  SourceList list;
  ResetCounter observer;
  list.addObserver(&observer);
  list.setEntries({row(u"1", u"b", u"/z/b"), row(u"2", u"C", u"/y/C"), row(u"3", u"a", u"/x/a")});
  list.setMarkedRow(1);
  EXPECT_EQ(observer.resets, 1);

  const auto fileNames = [&] {
    std::vector<Text> texts;
    for (const SourceEntry& e : list.entries()) texts.push_back(e.FileName);
    return texts;
  };
  EXPECT_TRUE(list.sortDescending());
  list.sortByColumn(SourceColumn::FileName);
  // The first sort is descending, and the result matches byte order: b > a > C, because uppercase
  // letters have lower byte values.
  EXPECT_EQ(fileNames(), (std::vector<Text>{u"b", u"a", u"C"}));
  EXPECT_FALSE(list.markedRow());
  list.sortByColumn(SourceColumn::Path);
  // The second sort goes the other way and sorts ascending by path: /x/a, /y/C, /z/b.
  EXPECT_EQ(fileNames(), (std::vector<Text>{u"a", u"C", u"b"}));
  // The Index travels with its row, so the row for /x/a keeps "3".
  EXPECT_EQ(list.entry(0).Index, u"3");
  // Three resets: one from setEntries and one from each sort.
  EXPECT_EQ(observer.aboutToResets, 3);
  EXPECT_EQ(observer.resets, 3);

  list.setAllChecked(true);
  EXPECT_TRUE(std::ranges::all_of(list.entries(), &SourceEntry::checked));
  list.setAllChecked(false);
  EXPECT_FALSE(list.anyChecked());
  // Setting every check reports one range covering all rows, from row 0 through row 2.
  EXPECT_EQ(observer.changed.back(), std::make_pair(std::size_t{0}, std::size_t{2}));
  list.removeObserver(&observer);
}

TEST(SourceListTest, RangeSelectionTellsItsRowsOnceAndStopsAtTheEnd) {
  SourceList list;
  list.setEntries({row(u"1", u"a", u"/a"), row(u"2", u"b", u"/b"), row(u"3", u"c", u"/c")});
  ResetCounter observer;
  list.addObserver(&observer);
  // The end of the range is clamped to the last row, so rows 1 and 2 are selected and row 0 is
  // not.
  list.setSelected(1, 99, true);
  EXPECT_FALSE(list.entry(0).selected);
  EXPECT_TRUE(list.entry(1).selected && list.entry(2).selected);
  list.setSelected(7, 9, true);  // wholly past the end: nothing to tell
  ASSERT_EQ(observer.changed.size(), 1u);
  EXPECT_EQ(observer.changed[0], std::make_pair(std::size_t{1}, std::size_t{2}));
  list.removeObserver(&observer);
}

}  // namespace
}  // namespace kavrin
