/*
 * Exercises the POSIX file-system service and the mount-table helpers against the real process:
 * environment variables set for the test, the running test binary, a temporary folder tree and a
 * literal mount table. The expansion cases pin how %NAME% markers are matched, including where an
 * unset name leaves its signs behind. The mount cases pin which mount points count as user media
 * and how octal escapes in a mount field are decoded. The listing test checks that a folder read
 * to its end is told apart from one that could not be read.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_mounts.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

TEST(PosixExpand, ReplacesKnownNamesAndLeavesTheRest) {
  ::setenv("KAVRIN_TEST_DIR", "/data/x", 1);
  ::setenv("KAVRIN_TEST_EMPTY", "", 1);
  ::unsetenv("KAVRIN_TEST_UNSET");
  struct Case { const char16_t* text; const char16_t* expanded; };
  // Worked case: in "%KAVRIN_TEST_UNSET%KAVRIN_TEST_DIR%" the unset name keeps only its first
  // sign, because its closing sign then opens "%KAVRIN_TEST_DIR%", which expands to "/data/x".
  const Case cases[] = {
      {u"%KAVRIN_TEST_DIR%/photos", u"/data/x/photos"},
      {u"%KAVRIN_TEST_DIR%%KAVRIN_TEST_DIR%", u"/data/x/data/x"},
      {u"a%KAVRIN_TEST_EMPTY%b", u"ab"},
      {u"%KAVRIN_TEST_UNSET%/photos", u"%KAVRIN_TEST_UNSET%/photos"},
      {u"%kavrin_test_dir%", u"%kavrin_test_dir%"},  // names are case-sensitive here
      {u"50%", u"50%"},
      {u"50%/%KAVRIN_TEST_DIR%", u"50%//data/x"},  // a lone "%" hides no name after it
      {u"%KAVRIN_TEST_UNSET%KAVRIN_TEST_DIR%", u"%KAVRIN_TEST_UNSET/data/x"},
      {u"%%", u"%%"},
      {u"%KAVRIN_TEST_DIR=x%", u"%KAVRIN_TEST_DIR=x%"},
      {u"", u""},
  };
  PosixFileSystem fs;
  for (const Case& c : cases) EXPECT_EQ(fs.expand(c.text), c.expanded) << toUtf8(c.text);
}

TEST(PosixDrives, RootComesFirstAndIsKnown) {
  PosixFileSystem fs;
  const std::vector<Text> roots = fs.driveRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front(), u"/");
  for (const Text& root : roots) EXPECT_TRUE(fs.driveExists(root)) << toUtf8(root);
  // An unmounted path and empty text are both refused, so driveExists does more than accept any
  // path that looks like a root.
  EXPECT_FALSE(fs.driveExists(u"/media/kavrin-no-such-mount"));
  EXPECT_FALSE(fs.driveExists(u""));
}

TEST(PosixMounts, TakesUserMediaFromTheTableWithEscapesDecoded) {
  const char* table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdc1 /run/media/ann/Back\\134up exfat rw 0 0\n"
      "/dev/sdd1 /mnt fuseblk rw 0 0\n"
      "/dev/sde1 /mntx ext4 rw 0 0\n"
      "tmpfs /run/mediax tmpfs rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n"
      "server:/x /mnt/net\\011tab nfs rw 0 0";  // last line without its newline
  // Only entries under /media/, /run/media/ and /mnt are kept, whatever their file system type.
  // /mntx and /run/mediax are refused, so a prefix counts only when it ends at a separator, and
  // the repeated sdb1 line is listed once.
  EXPECT_EQ(posix::mediaMountPoints(table),
            (std::vector<std::string>{"/media/ann/USB Stick", "/run/media/ann/Back\\up", "/mnt", "/mnt/net\ttab"}));
  EXPECT_TRUE(posix::mediaMountPoints("").empty());
  // A backslash followed by fewer than three octal digits is copied as it stands, and so is a
  // trailing backslash.
  EXPECT_EQ(posix::decodeMountField("a\\04b\\"), "a\\04b\\");  // cut-off escapes stay as they are
}

TEST(PosixProgramFile, NamesThisTestProgram) {
  PosixFileSystem fs;
  const Text path = fs.programFile();
  EXPECT_TRUE(path.starts_with(u"/")) << toUtf8(path);
  EXPECT_TRUE(path.ends_with(u"/kavrin_core_tests")) << toUtf8(path);
}

}  // namespace
}  // namespace kavrin

namespace kavrin {
namespace {

// A listing is whole only when the folder was read to its end: a folder
// that is not there, or is not a folder, is never taken as an empty one.
TEST(PosixListing, ReadWholeFolderTellsAFullListingFromNone) {
  const testing::TempFolder dir;
  ::mkdir(dir.native("photos").c_str(), 0755);
  testing::writeFile(dir.native("photos/a.jpg"), "a");
  testing::writeFile(dir.native("file"), "f");
  const PosixFileSystem fs;
  struct Case {
    const char* path;
    bool whole;
    std::size_t entries;  // ".", ".." and the files
  };
  for (const Case& c : {Case{"photos", true, 3}, Case{"missing", false, 0}, Case{"file", false, 0}}) {
    SCOPED_TRACE(c.path);
    std::size_t entries = 0;
    // The callback also sees "." and "..". For a missing path or a plain file it is never called,
    // and the result is false.
    EXPECT_EQ(fs.readWholeFolder(dir.path(c.path), [&](const DirEntry&) { ++entries; }), c.whole);
    EXPECT_EQ(entries, c.entries);
  }
}

}  // namespace
}  // namespace kavrin
