// Paths handed in from outside, resolved and sorted on a real temporary
// tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"
#include "indexlist/hand_in.h"

namespace kavrin::testing {
namespace {

// Builds work/sub, other, work/a.txt, other/b.txt and a folder link work/link pointing at other;
// folder.native forms paths below the temporary folder.
class HandInTest : public ::testing::Test {
 protected:
  HandInTest() {
    std::filesystem::create_directories(folder.native("work/sub"));
    std::filesystem::create_directories(folder.native("other"));
    writeFile(folder.native("work/a.txt"), "a");
    writeFile(folder.native("other/b.txt"), "b");
    std::filesystem::create_directory_symlink(folder.native("other"), folder.native("work/link"));
  }

  TempFolder folder;
  PosixFileSystem fs;
};

struct ResolveCase {
  const char* name;
  std::string given;     // "@" stands for the temporary folder
  std::string resolved;  // below the temporary folder, or the refusal's name
};

TEST_F(HandInTest, ResolvesAgainstTheWorkingFolderWithoutDotsOrRefusesWithTheReason) {
  const ResolveCase cases[] = {
      {"relativeFile", "a.txt", "/work/a.txt"},
      {"relativeFolderWithSlash", "sub/", "/work/sub"},
      {"dot", ".", "/work"},
      {"climbsOutOfTheWorkingFolder", "../other/b.txt", "/other/b.txt"},
      {"dotsInside", "./sub/../a.txt", "/work/a.txt"},
      {"absolute", "@/other//b.txt", "/other/b.txt"},
      {"linkToAFolderKeptAsNamed", "link", "/work/link"},
      {"throughALink", "link/b.txt", "/work/link/b.txt"},
      {"missing", "nothing.txt", "NotFound"},
      {"empty", "", "NotFound"},
      {"fileWrittenAsFolder", "a.txt/", "NotAFolder"},
      {"fileWithDotAfter", "a.txt/.", "NotAFolder"},
      // The system climbs from a link's target: "link/.." is "/other/..",
      // which a text-only climb would get wrong.
      {"climbAfterALink", "link/../a.txt", "ParentAfterLink"},
      {"climbAfterAMissingName", "gone/../a.txt", "ParentAfterLink"},
  };
  // The working folder is given as Text, like any handed-in path.
  const Text working = fromNative(folder.native("work"));
  const std::string base = folder.native();
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string given = c.given;
    // A case starting with "@" has its first character replaced by the temporary folder, so
    // "@/other//b.txt" becomes an absolute path with a doubled separator that the result must not
    // keep.
    if (given.rfind('@', 0) == 0) given = base + given.substr(1);
    // The refusal starts as NotLocal, which no case expects, so a refusal that resolveHandedIn
    // failed to set would show up as a mismatch.
    HandInRefusal why = HandInRefusal::NotLocal;
    const std::optional<FoundPath> found = resolveHandedIn(fs, working, fromNative(given), why);
    const std::string expected = c.resolved;
    // A leading "/" marks a success case, and anything else is a refusal name; every case has a
    // non-empty expectation.
    if (expected[0] == '/') {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(toNative(found->path), base + expected);
    } else {
      EXPECT_FALSE(found.has_value());
      // The names must stay in the same order as the HandInRefusal enumerators, because they are
      // indexed by the enumerator's integer value.
      const char* names[] = {"NotFound", "NotLocal", "NoWorkingFolder", "ParentAfterLink",
                             "NotAFolder", "NoName", "Folder", "File"};
      EXPECT_EQ(names[static_cast<int>(why)], expected);
    }
  }
}

TEST_F(HandInTest, NamesThatAreNotUtf8ResolveToTheSameBytes) {
  // Bytes 0xff and 0xfe cannot be valid UTF-8, so the name checks that fromNative and toNative
  // give back the exact bytes.
  const std::string bad = folder.native("work/bad\xff\xfe.txt");
  writeFile(bad, "x");
  HandInRefusal why{};
  const std::optional<FoundPath> found =
      resolveHandedIn(fs, fromNative(folder.native("work")), fromNative("bad\xff\xfe.txt"), why);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(toNative(found->path), bad);
  EXPECT_FALSE(found->folder);
}

// With an empty working folder, the relative name is refused while the absolute path is still
// found.
TEST_F(HandInTest, RelativePathsWithoutAWorkingFolderAreRefused) {
  const Text given[] = {u"a.txt", fromNative(folder.native("work/a.txt"))};
  // The fourth argument carries a non-local address, which must be refused as NotLocal and handed
  // back exactly as given.
  const HandIn in = checkHandedIn(fs, given, Text(), std::vector<Text>{u"sftp://h/x"});
  ASSERT_EQ(in.found.size(), 1u);
  EXPECT_EQ(in.found[0].path, given[1]);
  ASSERT_EQ(in.refused.size(), 2u);
  // Refusals keep the order given, so the relative name comes first and the address second.
  EXPECT_EQ(in.refused[0].reason, HandInRefusal::NoWorkingFolder);
  EXPECT_EQ(in.refused[1].reason, HandInRefusal::NotLocal);
  EXPECT_EQ(in.refused[1].given, u"sftp://h/x");
}

// The real file system, counting the folders it lists.
class ListingCounter : public PosixFileSystem {
 public:
  // Counts every folder listing and then lets the real file system do it; the counter is mutable
  // because the override is const.
  bool readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const override {
    ++listings;
    return PosixFileSystem::readWholeFolder(folder, visit);
  }
  mutable int listings = 0;
};

// One path's outcome as a text: "file:PATH", "folder:PATH" or the refusal.
std::string outcomeOf(const std::optional<FoundPath>& found, HandInRefusal why) {
  // The refusal argument is ignored when a path was found.
  if (found) return (found->folder ? "folder:" : "file:") + toNative(found->path);
  const char* names[] = {"NotFound", "NotLocal", "NoWorkingFolder", "ParentAfterLink",
                         "NotAFolder", "NoName", "Folder", "File"};
  return names[static_cast<int>(why)];
}

// Many paths in one folder are looked up in one listing of it, a few one by
// one; either way each path gets what a look-up of that path alone gives, in
// the order given.
TEST_F(HandInTest, ManyPathsInAFolderGetWhatEachPathAloneGets) {
  // The folder mixes plain files, a subfolder, links to a file and to a folder, a dangling link
  // and a name that is not UTF-8, so each kind of outcome occurs.
  const std::string many = folder.native("many");
  std::filesystem::create_directories(many + "/sub");
  for (int i = 0; i < 12; ++i) writeFile(many + "/f" + std::to_string(i), "f");
  writeFile(many + "/bad\xff.txt", "x");
  std::filesystem::create_symlink(many + "/f0", many + "/toFile");
  std::filesystem::create_directory_symlink(many + "/sub", many + "/toFolder");
  std::filesystem::create_symlink(many + "/gone", many + "/dangling");
  std::vector<std::string> names = {"f0",     "sub",       "toFile",   "toFolder", "dangling", "missing",
                                    "F1",     "bad\xff.txt", "bad\xfe.txt", "f2/",      "sub/",     "toFolder/",
                                    "dangling/", "./f3",   "sub/../f4", "toFolder/../f5", "f6"};
  // Names f7 to f11 are appended so that the number of paths in this one folder is large.
  for (int i = 7; i < 12; ++i) names.push_back("f" + std::to_string(i));
  std::vector<Text> given;
  std::vector<std::string> alone;
  for (const std::string& name : names) {
    given.push_back(fromNative(name));
    HandInRefusal why = HandInRefusal::NotLocal;
    // Each name is first resolved alone against the plain file system, which gives the expected
    // outcome for that name.
    const std::optional<FoundPath> found = resolveHandedIn(fs, fromNative(many), given.back(), why);
    alone.push_back(outcomeOf(found, why));
  }
  // The root has no parent folder to list it in, so it must be resolved without the shared listing
  // and still come out as a folder.
  given.push_back(u"/");  // the root: no folder to list it in
  alone.push_back("folder:/");

  ListingCounter counting;
  // All the names relative to many, including the root, must cost a single listing.
  const HandIn in = checkHandedIn(counting, given, fromNative(many));
  EXPECT_EQ(counting.listings, 1);
  std::vector<std::string> together;
  std::size_t found = 0, refused = 0;
  for (const std::string& expected : alone) {
    // Found and refused paths each keep the order given.
    const bool wasFound = expected.find(':') != std::string::npos;
    if (wasFound) {
      ASSERT_LT(found, in.found.size());
      together.push_back(outcomeOf(in.found[found++], HandInRefusal::NotLocal));
    } else {
      ASSERT_LT(refused, in.refused.size());
      together.push_back(outcomeOf(std::nullopt, in.refused[refused].reason));
      // together has just grown by one entry per name, so its size minus one is the position of
      // this name in given.
      EXPECT_EQ(in.refused[refused++].given, given[together.size() - 1]);  // as it was given
    }
  }
  EXPECT_EQ(together, alone);
  EXPECT_EQ(found, in.found.size());
  EXPECT_EQ(refused, in.refused.size());
  // These checks pin the baseline itself: sub is a folder, the dangling link is taken as a file,
  // missing is NotFound and "f2/" is NotAFolder.
  EXPECT_EQ(alone[1], "folder:" + many + "/sub");
  EXPECT_EQ(alone[4], "file:" + many + "/dangling");
  EXPECT_EQ(alone[5], "NotFound");
  EXPECT_EQ(alone[9], "NotAFolder");

  // A few paths: asked one by one.
  ListingCounter fewCounting;
  // Two absolute paths with no working folder are few enough to be looked up one by one, so no
  // folder is listed.
  const Text few[] = {fromNative(many + "/f0"), fromNative(many + "/missing")};
  const HandIn fewIn = checkHandedIn(fewCounting, few, Text());
  EXPECT_EQ(fewCounting.listings, 0);
  ASSERT_EQ(fewIn.found.size(), 1u);
  ASSERT_EQ(fewIn.refused.size(), 1u);
  EXPECT_EQ(fewIn.refused[0].reason, HandInRefusal::NotFound);
}

// Holds c.txt twice, a folder, a.txt and the root; the second argument selects folders and the
// third permits duplicates.
TEST(HandInEntries, TakeOneKindEachPathOnceAndNumberThemInOrder) {
  const std::vector<FoundPath> found = {
      {u"/p/c.txt", false}, {u"/p/dir", true}, {u"/q/a.txt", false}, {u"/p/c.txt", false}, {u"/", true},
  };
  std::vector<RefusedItem> refused;
  std::vector<SourceEntry> files = entriesToAdd(found, false, false, refused);
  // In file mode the second c.txt is dropped without a refusal, and both folders, /p/dir and the
  // root, are refused as Folder.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Path, u"/p/c.txt");
  EXPECT_EQ(files[0].FileName, u"c.txt");
  // Entries are numbered from 1 in the order kept and come out selected.
  EXPECT_EQ(files[0].Index, u"1");
  EXPECT_TRUE(files[0].selected);
  EXPECT_EQ(files[1].Path, u"/q/a.txt");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].reason, HandInRefusal::Folder);
  EXPECT_EQ(refused[1].reason, HandInRefusal::Folder);

  refused.clear();
  // Permitting duplicates keeps both copies of c.txt alongside a.txt.
  EXPECT_EQ(entriesToAdd(found, false, true, refused).size(), 3u);  // duplicates permitted: both c.txt

  refused.clear();
  std::vector<SourceEntry> folders = entriesToAdd(found, true, false, refused);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].Path, u"/p/dir");
  // In folder mode the three file entries are refused, and the root is refused last as NoName
  // because it has no name to use.
  ASSERT_EQ(refused.size(), 4u);
  EXPECT_EQ(refused[3].given, u"/");
  EXPECT_EQ(refused[3].reason, HandInRefusal::NoName);

  std::vector<FoundPath> many;
  // With twelve entries the numbers are padded to the width of the count, so the first one is
  // "01".
  for (int i = 0; i < 12; ++i) many.push_back({u"/p/" + fromInt(i), false});
  const std::vector<SourceEntry> numbered = entriesToAdd(many, false, false, refused);
  EXPECT_EQ(numbered.front().Index, u"01");
  EXPECT_EQ(numbered.back().Index, u"12");
}

TEST(HandInMessage, NamesTheFirstTenWithTheirReasonsAndCountsTheRest) {
  // No refusals give an empty message.
  EXPECT_EQ(refusalMessage({}), u"");
  std::vector<RefusedItem> refused = {{u"/x/gone", HandInRefusal::NotFound}, {u"/x/dir", HandInRefusal::Folder}};
  EXPECT_EQ(refusalMessage(refused),
            u"Kavrin could not take these items:\n\n/x/gone: not found\n/x/dir: a folder, and the index list takes "
            u"files: choose \"Folders\" to rename folders");
  // Twelve refusals in all: the first ten are the two above and /y/0 to /y/7, so /y/8 and /y/9 are
  // only counted.
  for (int i = 0; i < 10; ++i) refused.push_back({u"/y/" + fromInt(i), HandInRefusal::NotFound});
  const Text text = refusalMessage(refused);
  EXPECT_NE(text.find(u"/y/7: not found"), Text::npos);
  EXPECT_EQ(text.find(u"/y/8"), Text::npos);
  EXPECT_TRUE(text.ends_with(u"\n\nand 2 more."));
}

}  // namespace
}  // namespace kavrin::testing
