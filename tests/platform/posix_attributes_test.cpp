/*
 * Checks how PosixFileSystem maps POSIX entries onto attribute bits and how its entry calls treat
 * each kind. The EntryKinds fixture builds one file, folder, pipe, socket and link of each sort in
 * a temporary folder, and its expected map gives the bits that attributes(path) should report.
 * list() and forEachEntry() are checked against the same map, and separate tests cover unlistable
 * folders, setNormal, creating and deleting by kind, and paths holding a NUL.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::makeSocket;
using testing::TempFolder;
using testing::writeFile;

// No bit set: a plain, visible, writable file.
constexpr std::uint32_t kNone = 0;

// One entry of each kind the attributes tell apart, with the bits that
// attributes(path) gives it.
class EntryKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.native("file"), "x");
    writeFile(dir.native(".hidden"), "x");
    writeFile(dir.native("readonly"), "x");
    ASSERT_EQ(::chmod(dir.native("readonly").c_str(), 0444), 0);
    ASSERT_EQ(::mkdir(dir.native("folder").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(dir.native(".hiddenfolder").c_str(), 0777), 0);
    ASSERT_EQ(::mkfifo(dir.native("pipe").c_str(), 0666), 0);
    ASSERT_TRUE(makeSocket(dir.native("socket")));
    ASSERT_EQ(::symlink("nowhere", dir.native("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("folder", dir.native("linkfolder").c_str()), 0);
    ASSERT_EQ(::symlink("file", dir.native(".linkfile").c_str()), 0);
  }

  // A leading dot makes an entry hidden, except . and ..; pipes, sockets and dangling links are
  // system entries. A link takes folder or file from what it leads to, but hidden from its own
  // name, so .linkfile is hidden though file is not.
  const std::map<std::string, std::uint32_t> expected{
      {"file", kNone},
      {".hidden", kAttrHidden},
      {"readonly", kAttrReadOnly},
      {"folder", kAttrFolder},
      {".hiddenfolder", kAttrFolder | kAttrHidden},
      {"pipe", kAttrSystem},
      {"socket", kAttrSystem},
      {"dangling", kAttrSystem},
      {"linkfolder", kAttrFolder},
      {".linkfile", kAttrHidden},
      {".", kAttrFolder},
      {"..", kAttrFolder},
  };
  TempFolder dir;
  PosixFileSystem fs;
};

TEST_F(EntryKinds, AttributesOfEachKind) {
  for (const auto& [name, bits] : expected) EXPECT_EQ(fs.attributes(dir.path(name)), bits) << name;
  // A trailing slash still finds the folder, and hidden comes from the name before it.
  EXPECT_EQ(fs.attributes(dir.path("missing")), kInvalidAttributes);
  EXPECT_EQ(fs.attributes(dir.path(".hiddenfolder/")), kAttrFolder | kAttrHidden);
}

// The listing takes kinds from the folder itself; read-only comes only from
// attributes(path).
TEST_F(EntryKinds, ListGivesEveryEntryOnceWithItsKind) {
  std::map<std::string, std::uint32_t> listed;
  // emplace fails on a name already seen, so a repeated entry fails here; . and .. are expected in
  // the listing.
  for (const DirEntry& entry : fs.list(dir.path()))
    EXPECT_TRUE(listed.emplace(toNative(entry.name), entry.attributes).second) << toNative(entry.name);
  std::map<std::string, std::uint32_t> want = expected;
  // The listing leaves out read-only, so the 0444 file shows as plain.
  want["readonly"] = kNone;
  EXPECT_EQ(listed, want);

  std::map<std::string, std::uint32_t> visited;
  // forEachEntry must visit the same entries with the same bits as list().
  fs.forEachEntry(dir.path(), [&](const DirEntry& entry) { visited[toNative(entry.name)] = entry.attributes; });
  EXPECT_EQ(visited, listed);
}

TEST_F(EntryKinds, ExistsAndIsFolderFollowTheirOwnRules) {
  struct Case { const char* name; bool exists; bool folder; };
  // exists sees the dangling link itself, while isFolder follows links, so linkfolder is a folder.
  const Case cases[] = {
      {"file", true, false},     {"folder", true, true},  {"dangling", true, false},
      {"linkfolder", true, true}, {"pipe", true, false}, {"missing", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs.exists(dir.path(c.name)), c.exists) << c.name;
    EXPECT_EQ(fs.isFolder(dir.path(c.name)), c.folder) << c.name;
  }
}

TEST(PosixListing, GivesNothingForWhatCannotBeListed) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("file"), "x");
  EXPECT_TRUE(fs.list(dir.path("missing")).empty());
  EXPECT_TRUE(fs.list(dir.path("file")).empty());
  // Mode 0 makes the folder unreadable to anyone but root.
  ASSERT_EQ(::mkdir(dir.native("locked").c_str(), 0), 0);
  if (::geteuid() != 0) {  // root reads it anyway
    EXPECT_TRUE(fs.list(dir.path("locked")).empty());
  }
}

// setNormal adds owner write and keeps the rest: 0444 becomes 0644 and folder 0555 becomes 0755,
// which clears read-only. A missing entry gives false.
TEST(PosixSetNormal, AddsOwnerWriteAndKeepsTheOtherBits) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("file"), "x");
  ASSERT_EQ(::mkdir(dir.native("folder").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir.native("file").c_str(), 0444), 0);
  for (const char* name : {"file", "folder"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(fs.attributes(dir.path(name)) & kAttrReadOnly, 0u);
    EXPECT_TRUE(fs.setNormal(dir.path(name)));
    EXPECT_EQ(fs.attributes(dir.path(name)) & kAttrReadOnly, 0u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.native(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u | (S_ISDIR(st.st_mode) ? 0111u : 0u));
  }
  EXPECT_FALSE(fs.setNormal(dir.path("missing")));
}

TEST(PosixEntries, CreateDeleteAndRemoveKeepToTheirKind) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("file"), "x");
  ASSERT_TRUE(fs.createFolder(dir.path("full")));
  writeFile(dir.native("full/inner"), "x");

  // Each call refuses the wrong kind (a folder where a file is, a file to delete that is a folder,
  // a folder that is not empty or not a folder) and leaves its contents in place.
  EXPECT_FALSE(fs.createFolder(dir.path("file")));
  EXPECT_FALSE(fs.deleteFile(dir.path("full")));
  EXPECT_FALSE(fs.removeEmptyFolder(dir.path("full")));
  EXPECT_FALSE(fs.removeEmptyFolder(dir.path("file")));
  EXPECT_TRUE(entryExists(dir.native("full/inner")));

  EXPECT_TRUE(fs.deleteFile(dir.path("full/inner")));
  EXPECT_TRUE(fs.removeEmptyFolder(dir.path("full")));
  EXPECT_TRUE(fs.deleteFile(dir.path("file")));
  EXPECT_FALSE(entryExists(dir.native("file")));
  // Deleting again fails, as the file is gone.
  EXPECT_FALSE(fs.deleteFile(dir.path("file")));
}

// A NUL would cut the path short at the system call, and the call would act
// on the entry named by the part before it.
TEST(PosixEntries, RefusesPathsHoldingANul) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("file"), "x");
  // Without the refusal, each call would act on file, the part before the NUL.
  const Text cut = dir.path("file") + Text(1, u'\0') + u"more";
  EXPECT_FALSE(fs.exists(cut));
  EXPECT_EQ(fs.attributes(cut), kInvalidAttributes);
  EXPECT_FALSE(fs.deleteFile(cut));
  // Destinations cut by a NUL are refused too, and nothing named new or copy appears.
  EXPECT_FALSE(fs.rename(dir.path("file"), dir.path("new") + Text(1, u'\0')));
  EXPECT_FALSE(fs.copyFile(dir.path("file"), dir.path("copy") + Text(1, u'\0'), true));
  EXPECT_TRUE(entryExists(dir.native("file")));
  EXPECT_FALSE(entryExists(dir.native("new")));
  EXPECT_FALSE(entryExists(dir.native("copy")));
}

}  // namespace
}  // namespace kavrin
