// The Win32 file system under the same tables as the POSIX one: moves that
// never replace any kind of entry, the steps' refusals (each with its
// reason, nothing made outside the base), identities of the entry itself,
// and removal only of what is still the same. Run under Wine, which makes
// no symbolic links: the cases that need one say so and skip.

#include <gtest/gtest.h>

#include <functional>

#include "platform/crc32.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_temp_folder.h"

namespace kavrin {
namespace {

using testing::isThere;
using testing::makeFolder;
using testing::readFile;
using testing::WinTempFolder;
using testing::writeFile;

// The reason given when a test skips because makeLink failed.
constexpr const char* kNoLinks = "this system makes no symbolic links (Wine does not)";

enum class Kind { File, Folder };

// The bytes are written only for a file. A folder is made empty.
void make(Kind kind, TextView path, std::string_view bytes) {
  if (kind == Kind::File)
    writeFile(path, bytes);
  else
    makeFolder(path);
}

// What stands at the path, to compare before and after.
std::string what(TextView path) {
  // Answers "nothing" when the attributes cannot be read. A file's answer carries its bytes, so a
  // replaced or rewritten target shows up in a before-and-after comparison.
  const DWORD attributes = ::GetFileAttributesW(win32::wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "nothing";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "folder";
  return "file:" + readFile(path);
}

// One fresh temporary folder and one service for each test.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  WinTempFolder dir;
  Win32FileSystem fs;
};

TEST_F(Win32FileSystemTest, MovesNeverReplaceAnyKindOfEntry) {
  struct Case {
    const char* name;
    Kind source;
    Kind target;
    const char16_t* targetName;
  };
  // The last case names the target in another case. This volume ignores case, as
  // TellsTheVolumeAndItsCaseRule finds, so it is still taken.
  const Case cases[] = {
      {"FileOntoFile", Kind::File, Kind::File, u"target"},
      {"FileOntoFolder", Kind::File, Kind::Folder, u"target"},
      {"FolderOntoFile", Kind::Folder, Kind::File, u"target"},
      {"FolderOntoFolder", Kind::Folder, Kind::Folder, u"target"},
      {"FileOntoFileInAnotherCase", Kind::File, Kind::File, u"TARGET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder of its own for each case, so no case sees what an earlier one left.
    const WinTempFolder folder;
    const Text source = folder.path(u"source");
    make(c.source, source, "source");
    make(c.target, folder.path(u"target"), "target");
    // Read before the moves, so the check at the end proves the target untouched.
    const std::string before = what(folder.path(u"target"));
    // All three ways of moving must refuse: rename answers false, the other two answer Exists.
    // After them the source must still be in place.
    EXPECT_EQ(fs.moveNoReplace(source, folder.path(c.targetName)), FsError::Exists);
    EXPECT_FALSE(fs.rename(source, folder.path(c.targetName)));
    EXPECT_EQ(fs.moveInFolder(folder.path(), u"source", c.targetName), FsError::Exists);
    EXPECT_EQ(what(source), c.source == Kind::File ? "file:source" : "folder");
    EXPECT_EQ(what(folder.path(u"target")), before);
  }
}

TEST_F(Win32FileSystemTest, MovesEveryKindToAFreeNameAndFailsWithoutItsFolder) {
  for (const Kind kind : {Kind::File, Kind::Folder}) {
    const WinTempFolder folder;
    make(kind, folder.path(u"source"), "bytes");
    // A missing source and a missing target folder both give NotFound. Neither moves the source,
    // so the move to "free" can still succeed.
    EXPECT_EQ(fs.moveNoReplace(folder.path(u"missing"), folder.path(u"free")), FsError::NotFound);
    EXPECT_EQ(fs.moveNoReplace(folder.path(u"source"), folder.path(u"none\\free")), FsError::NotFound);
    EXPECT_EQ(fs.moveNoReplace(folder.path(u"source"), folder.path(u"free")), FsError::None);
    EXPECT_FALSE(isThere(folder.path(u"source")));
    EXPECT_EQ(what(folder.path(u"free")), kind == Kind::File ? "file:bytes" : "folder");
  }
}

// Names Windows would read as another entry never reach a call.
TEST_F(Win32FileSystemTest, RefusesNamesWindowsWouldReadAsSomethingElse) {
  writeFile(dir.path(u"source"), "source");
  // Device names (with an extension too), a colon, wildcards, a pipe, and a trailing dot or space.
  // Windows would read each of these as another entry or would strip part of it.
  for (const TextView name : {u"CON", u"con.txt", u"LPT1.jpg", u"a:b", u"what?", u"trailing.", u"trailing ",
                              u"star*", u"pipe|"}) {
    SCOPED_TRACE(toUtf8(name));
    FileIdentity made;
    EXPECT_EQ(fs.moveNoReplace(dir.path(u"source"), dir.path(name)), FsError::BadName);
    EXPECT_EQ(fs.moveInFolder(dir.path(), u"source", name), FsError::BadName);
    EXPECT_EQ(fs.copyToNew(dir.path(u"source"), dir.path(), name, made, false), FsError::BadName);
    EXPECT_EQ(fs.makeFolder(dir.path(), name, made), FsError::BadName);
    EXPECT_FALSE(fs.createFolder(dir.path(name)));
  }
  // The service's list counts "." and "..", so 3 means nothing was made beside the source.
  EXPECT_EQ(fs.list(dir.path()).size(), 3u);  // ".", ".." and the source alone
}

// A named case: what to make first, the one step to run, and the error that step must give.
struct StepCase {
  const char* name;
  std::function<void(WinTempFolder&)> setUp;
  std::function<FsError(Win32FileSystem&, WinTempFolder&)> step;
  FsError expected;
};

FsError copyTo(Win32FileSystem& fs, WinTempFolder& dir, TextView relative) {
  FileIdentity made;
  // Always copies outside\source into base under the relative name, without a checksum.
  const FsError error = fs.copyToNew(dir.path(u"outside\\source"), dir.path(u"base"), relative, made, false);
  // The new identity must be filled exactly when the copy succeeds, and left empty on any refusal.
  EXPECT_EQ(made.exists(), error == FsError::None);
  return error;
}

TEST(Win32RecordedStepsRefuse, EveryCaseWithItsReasonAndNothingOutsideBase) {
  const auto noSetUp = [](WinTempFolder&) {};
  // Names that escape the base with "..", with "/" as separator, by being rooted, by holding a
  // NUL, or by being relative to a drive must all give BadName.
  const StepCase cases[] = {
      {"copy onto a taken name", [](WinTempFolder& d) { writeFile(d.path(u"base\\taken"), "mine"); },
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"taken"); }, FsError::Exists},
      {"copy onto a folder", [](WinTempFolder& d) { makeFolder(d.path(u"base\\taken")); },
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"taken"); }, FsError::Exists},
      {"copy of a missing source", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) {
         FileIdentity made;
         return fs.copyToNew(d.path(u"outside\\none"), d.path(u"base"), u"new", made, false);
       },
       FsError::NotFound},
      {"copy into a missing folder", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"none\\new"); }, FsError::NotFound},
      {"copy out by ..", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"..\\outside\\new"); }, FsError::BadName},
      {"copy out by .. written with /", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"../outside/new"); }, FsError::BadName},
      {"copy to the base itself", noSetUp, [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"\\"); },
       FsError::BadName},
      {"copy to a name holding NUL", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, Text(u"new\0x", 5)); }, FsError::BadName},
      {"copy to another drive's path", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) { return copyTo(fs, d, u"C:new"); }, FsError::BadName},
      {"folder at a taken name", [](WinTempFolder& d) { writeFile(d.path(u"base\\taken"), "mine"); },
       [](Win32FileSystem& fs, WinTempFolder& d) {
         FileIdentity made;
         return fs.makeFolder(d.path(u"base"), u"taken", made);
       },
       FsError::Exists},
      {"move onto a taken name",
       [](WinTempFolder& d) {
         writeFile(d.path(u"base\\from"), "from");
         writeFile(d.path(u"base\\taken"), "mine");
       },
       [](Win32FileSystem& fs, WinTempFolder& d) { return fs.moveInFolder(d.path(u"base"), u"from", u"taken"); },
       FsError::Exists},
      {"move of a missing entry", noSetUp,
       [](Win32FileSystem& fs, WinTempFolder& d) { return fs.moveInFolder(d.path(u"base"), u"none", u"new"); },
       FsError::NotFound},
      {"move between two folders",
       [](WinTempFolder& d) {
         makeFolder(d.path(u"base\\a"));
         writeFile(d.path(u"base\\from"), "from");
       },
       [](Win32FileSystem& fs, WinTempFolder& d) { return fs.moveInFolder(d.path(u"base"), u"from", u"a\\from"); },
       FsError::BadName},
      {"move out by ..", [](WinTempFolder& d) { writeFile(d.path(u"base\\from"), "from"); },
       [](Win32FileSystem& fs, WinTempFolder& d) {
         return fs.moveInFolder(d.path(u"base"), u"from", u"..\\outside\\from");
       },
       FsError::BadName},
      {"remove out by ..", [](WinTempFolder& d) { writeFile(d.path(u"outside\\victim"), "victim"); },
       [](Win32FileSystem& fs, WinTempFolder& d) {
         FileIdentity expected;
         fs.identity(d.path(u"outside\\victim"), expected);
         return fs.removeIfSame(d.path(u"base"), u"..\\outside\\victim", expected);
       },
       FsError::BadName},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts in a fresh folder with base, outside and outside\source. That is what lets
    // the checks below prove nothing changed outside.
    WinTempFolder dir;
    makeFolder(dir.path(u"base"));
    makeFolder(dir.path(u"outside"));
    writeFile(dir.path(u"outside\\source"), "source");
    c.setUp(dir);
    Win32FileSystem fs;
    EXPECT_EQ(c.step(fs, dir), c.expected);
    // Nothing new outside base, and the entries there untouched.
    EXPECT_EQ(readFile(dir.path(u"outside\\source")), "source");
    EXPECT_FALSE(isThere(dir.path(u"outside\\new")));
    EXPECT_FALSE(isThere(dir.path(u"outside\\from")));
    // In one case "taken" is a folder, so bytes are compared only when it is a file.
    if (isThere(dir.path(u"base\\taken")) && !fs.isFolder(dir.path(u"base\\taken"))) {
      EXPECT_EQ(readFile(dir.path(u"base\\taken")), "mine");
    }
  }
}

TEST_F(Win32FileSystemTest, StepsFollowNoLinkBelowTheBase) {
  makeFolder(dir.path(u"base"));
  makeFolder(dir.path(u"outside"));
  writeFile(dir.path(u"outside\\source"), "source");
  // A link inside base that points outside it. Without one the test cannot run and skips.
  if (!testing::makeLink(dir.path(u"base\\mid"), dir.path(u"outside"), true)) GTEST_SKIP() << kNoLinks;
  FileIdentity made;
  // Both steps must stop at the link with IsLink rather than pass through it into outside.
  EXPECT_EQ(fs.copyToNew(dir.path(u"outside\\source"), dir.path(u"base"), u"mid\\new", made, false), FsError::IsLink);
  EXPECT_EQ(fs.makeFolder(dir.path(u"base"), u"mid\\new", made), FsError::IsLink);
  EXPECT_FALSE(isThere(dir.path(u"outside\\new")));
  FileIdentity link;
  ASSERT_EQ(fs.identity(dir.path(u"base\\mid"), link), FsError::None);
  // Identity describes the link itself, not the folder it points to.
  EXPECT_EQ(link.kind, EntryKind::Link);
}

TEST_F(Win32FileSystemTest, IdentityNamesTheEntryAndTellsAnEditedFile) {
  writeFile(dir.path(u"file"), "bytes");
  makeFolder(dir.path(u"folder"));
  FileIdentity file;
  FileIdentity folder;
  ASSERT_EQ(fs.identity(dir.path(u"file"), file), FsError::None);
  ASSERT_EQ(fs.identity(dir.path(u"folder"), folder), FsError::None);
  EXPECT_EQ(file.kind, EntryKind::File);
  // 5 is the length of "bytes".
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(folder.kind, EntryKind::Folder);
  EXPECT_FALSE(sameEntry(file, folder));

  FileIdentity missing;
  EXPECT_EQ(fs.identity(dir.path(u"none"), missing), FsError::NotFound);
  EXPECT_FALSE(missing.exists());

  // Moved, the file is the same entry, unchanged in its contents.
  ASSERT_EQ(fs.moveNoReplace(dir.path(u"file"), dir.path(u"moved")), FsError::None);
  FileIdentity moved;
  ASSERT_EQ(fs.identity(dir.path(u"moved"), moved), FsError::None);
  // A move keeps the entry, and leaves its size and modification time as they were.
  EXPECT_TRUE(sameEntry(file, moved));
  EXPECT_EQ(moved.size, file.size);
  EXPECT_EQ(moved.modifiedNs, file.modifiedNs);

  // Another file at the old name is another entry.
  writeFile(dir.path(u"file"), "bytes");
  FileIdentity other;
  ASSERT_EQ(fs.identity(dir.path(u"file"), other), FsError::None);
  // Same bytes, but a new entry, so sameEntry tells them apart.
  EXPECT_FALSE(sameEntry(file, other));

  // Written to, it is the same entry but not the same identity.
  writeFile(dir.path(u"moved"), "other bytes");
  FileIdentity edited;
  ASSERT_EQ(fs.identity(dir.path(u"moved"), edited), FsError::None);
  EXPECT_TRUE(sameEntry(moved, edited));
  // The entry is the same, but the size and time it was given are not. sameIdentity compares more
  // than sameEntry does.
  EXPECT_FALSE(sameIdentity(moved, edited));
}

TEST_F(Win32FileSystemTest, CopyToNewKeepsBytesTimeAndReadOnlyAndAnswersTheNewIdentity) {
  makeFolder(dir.path(u"base"));
  writeFile(dir.path(u"source"), "copied bytes");
  // The copy must carry the read-only attribute over from this source.
  ASSERT_TRUE(::SetFileAttributesW(win32::wide(dir.path(u"source")).c_str(), FILE_ATTRIBUTE_READONLY));
  FileIdentity source;
  ASSERT_EQ(fs.identity(dir.path(u"source"), source), FsError::None);
  FileIdentity made;
  // With the last argument true, made is expected to carry a CRC-32 of the copied bytes.
  ASSERT_EQ(fs.copyToNew(dir.path(u"source"), dir.path(u"base"), u"copy", made, true), FsError::None);
  EXPECT_EQ(readFile(dir.path(u"base\\copy")), "copied bytes");
  EXPECT_TRUE(made.hasChecksum);
  EXPECT_EQ(made.checksum, crc32("copied bytes"));
  EXPECT_EQ(made.modifiedNs, source.modifiedNs);
  EXPECT_TRUE(fs.attributes(dir.path(u"base\\copy")) & kAttrReadOnly);
  FileIdentity there;
  ASSERT_EQ(fs.identity(dir.path(u"base\\copy"), there), FsError::None);
  // The identity answered by the copy must match the one read back from disk afterwards.
  EXPECT_TRUE(sameIdentity(made, there));
  // Nothing but the copy in the folder: no temporary name left.
  EXPECT_EQ(fs.list(dir.path(u"base")).size(), 3u);
}

TEST_F(Win32FileSystemTest, RemoveIfSameRemovesOnlyWhatIsStillTheSame) {
  struct Case {
    const char* name;
    Kind kind;
    std::function<void(const WinTempFolder&)> meanwhile;
    FsError expected;
    bool staysThere;
    // Only one case sets it.
    bool readOnly = false;  // made read-only, as a copy of a read-only file is
  };
  const Case cases[] = {
      {"UnchangedFile", Kind::File, [](const WinTempFolder&) {}, FsError::None, false},
      {"UnchangedReadOnlyFile", Kind::File, [](const WinTempFolder&) {}, FsError::None, false, true},
      {"EmptyFolder", Kind::Folder, [](const WinTempFolder&) {}, FsError::None, false},
      {"EditedFile", Kind::File, [](const WinTempFolder& d) { writeFile(d.path(u"entry"), "edited, longer"); },
       FsError::Changed, true},
      {"AnotherFileAtTheName", Kind::File,
       [](const WinTempFolder& d) {
         ::DeleteFileW(win32::wide(d.path(u"entry")).c_str());
         writeFile(d.path(u"entry"), "bytes");
       },
       FsError::Changed, true},
      {"FolderWithAnEntryAdded", Kind::Folder,
       [](const WinTempFolder& d) { writeFile(d.path(u"entry\\added"), "theirs"); }, FsError::NotEmpty, true},
      {"Gone", Kind::File, [](const WinTempFolder& d) { ::DeleteFileW(win32::wide(d.path(u"entry")).c_str()); },
       FsError::NotFound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WinTempFolder folder;
    make(c.kind, folder.path(u"entry"), "bytes");
    // An unchanged entry must be removed even when it is read-only.
    if (c.readOnly) ::SetFileAttributesW(win32::wide(folder.path(u"entry")).c_str(), FILE_ATTRIBUTE_READONLY);
    FileIdentity expected;
    ASSERT_EQ(fs.identity(folder.path(u"entry"), expected), FsError::None);
    c.meanwhile(folder);
    EXPECT_EQ(fs.removeIfSame(folder.path(), u"entry", expected), c.expected);
    EXPECT_EQ(isThere(folder.path(u"entry")), c.staysThere);
  }
}

TEST_F(Win32FileSystemTest, RemoveIfSameComparesTheChecksumOfACopy) {
  makeFolder(dir.path(u"base"));
  writeFile(dir.path(u"source"), "abcd");
  FileIdentity made;
  ASSERT_EQ(fs.copyToNew(dir.path(u"source"), dir.path(u"base"), u"copy", made, true), FsError::None);
  FileIdentity wrongSum = made;
  // Flipping the lowest bit changes only the checksum. The refusal proves that removeIfSame
  // compares checksums when the identity carries one.
  wrongSum.checksum ^= 1;
  EXPECT_EQ(fs.removeIfSame(dir.path(u"base"), u"copy", wrongSum), FsError::Changed);
  EXPECT_EQ(readFile(dir.path(u"base\\copy")), "abcd");
  EXPECT_EQ(fs.removeIfSame(dir.path(u"base"), u"copy", made), FsError::None);
  EXPECT_FALSE(isThere(dir.path(u"base\\copy")));
}

TEST_F(Win32FileSystemTest, ListsEveryEntryWithItsAttributes) {
  writeFile(dir.path(u"file.txt"), "x");
  makeFolder(dir.path(u"folder"));
  writeFile(dir.path(u"hidden"), "x");
  ::SetFileAttributesW(win32::wide(dir.path(u"hidden")).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  std::map<Text, std::uint32_t> seen;
  EXPECT_TRUE(fs.readWholeFolder(dir.path(), [&](const DirEntry& e) { seen[e.name] = e.attributes; }));
  // 5 counts ".", "..", and the three entries made above.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[u"folder"] & kAttrFolder);
  EXPECT_FALSE(seen[u"file.txt"] & kAttrFolder);
  // Exactly these two bits and no others, in the listing as in attributes().
  EXPECT_EQ(seen[u"hidden"], kAttrHidden | kAttrReadOnly);
  EXPECT_EQ(fs.attributes(dir.path(u"hidden")), kAttrHidden | kAttrReadOnly);
  EXPECT_TRUE(fs.setNormal(dir.path(u"hidden")));
  // setNormal clears every attribute, down to 0.
  EXPECT_EQ(fs.attributes(dir.path(u"hidden")), 0u);
  EXPECT_FALSE(fs.readWholeFolder(dir.path(u"none"), [](const DirEntry&) {}));
  // A missing path answers kInvalidAttributes, not 0.
  EXPECT_EQ(fs.attributes(dir.path(u"none")), kInvalidAttributes);
}

TEST_F(Win32FileSystemTest, ReachesPathsBeyondThePlainLimit) {
  // Folders whose path passes 260 units, made and used through the service.
  Text deep = dir.path();
  // Each step adds 41 units, a separator plus 40 'd'. The loop stops once the path reaches 300,
  // well past the 260-unit limit.
  while (deep.size() < 300) {
    deep += u"\\" + Text(40, u'd');
    ASSERT_TRUE(fs.createFolder(deep));
  }
  const Text file = deep + u"\\file";
  // The helper is given the "\\?\" form, which Win32 reads without the plain length limit. The
  // service is given the plain path throughout.
  writeFile(u"\\\\?\\" + file, "deep");
  FileIdentity identity;
  ASSERT_EQ(fs.identity(file, identity), FsError::None);
  EXPECT_EQ(fs.moveNoReplace(file, deep + u"\\moved"), FsError::None);
  EXPECT_TRUE(fs.exists(deep + u"\\moved"));
  // pathFits accepts this path of more than 260 units.
  EXPECT_TRUE(fs.pathFits(deep + u"\\moved"));
}

TEST_F(Win32FileSystemTest, TellsTheVolumeAndItsCaseRule) {
  writeFile(dir.path(u"Name.txt"), "x");
  VolumeKind kind{};
  ASSERT_EQ(fs.volumeKind(dir.path(), kind), FsError::None);
  EXPECT_EQ(kind, VolumeKind::Ntfs);
  CaseRule rule{};
  ASSERT_EQ(fs.caseRule(dir.path(), u"Name.txt", rule), FsError::None);
  EXPECT_EQ(rule, CaseRule::Ignored);
  // An empty name asks about the folder itself.
  ASSERT_EQ(fs.caseRule(dir.path(), u"", rule), FsError::None);
  EXPECT_EQ(rule, CaseRule::Ignored);
  EXPECT_EQ(fs.volumeKind(dir.path(u"none"), kind), FsError::NotFound);
  EXPECT_EQ(fs.caseRule(dir.path(u"none"), u"", rule), FsError::NotFound);
  const std::vector<Text> roots = fs.driveRoots();
  ASSERT_FALSE(roots.empty());
  // A lower-case drive letter is accepted.
  EXPECT_TRUE(fs.driveExists(u"c:\\"));
  EXPECT_TRUE(fs.nameFits(Text(255, u'n')));
  // 255 units is the largest name that fits, and 256 does not.
  EXPECT_FALSE(fs.nameFits(Text(256, u'n')));
}

TEST_F(Win32FileSystemTest, ExpandsTheEnvironmentAndLeavesUnknownNames) {
  ::SetEnvironmentVariableW(L"KAVRIN_TEST_VALUE", L"C:\\value");
  EXPECT_EQ(fs.expand(u"%KAVRIN_TEST_VALUE%\\x"), u"C:\\value\\x");
  // An unknown name is left as written, percent signs included.
  EXPECT_EQ(fs.expand(u"%KAVRIN_NO_SUCH_NAME%\\x"), u"%KAVRIN_NO_SUCH_NAME%\\x");
  EXPECT_TRUE(fs.programFile().ends_with(u".exe"));
}

}  // namespace
}  // namespace kavrin
