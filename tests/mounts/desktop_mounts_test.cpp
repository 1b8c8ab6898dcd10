// The drive list and the trash on real mounts: which mounts a desktop shows
// (user media, mounts in the home folder; not /mnt, not bind mounts of the
// system, not hidden ones), and trashing on a volume other than the home
// folder's, with a trash of its own or with none to be made.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

#include "mounts/mount_namespace.h"
#include "platform/desktop_folders.h"
#include "platform/posix_temp_folder.h"
#include "platform/qt/desktop_file_system.h"
#include "platform/qt/gio_files.h"

namespace kavrin::testing {
namespace {

class DesktopMountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MountNamespace::entered()) GTEST_SKIP() << "cannot mount here (" << MountNamespace::why() << ")";
  }
  // Before the folders are removed.
  void TearDown() override {
    for (auto point = mounted_.rbegin(); point != mounted_.rend(); ++point) ::umount2(point->c_str(), MNT_DETACH);
  }
  // A volume (or an empty memory file system) at a folder made for it.
  void mountAt(const std::string& at, bool volume = true) {
    std::filesystem::create_directories(at);
    ASSERT_TRUE(volume ? mountVolume(at) : mountEmpty(at)) << at << ": " << std::strerror(errno);
    mounted_.push_back(at);
  }
  void bindRootAt(const std::string& at) {
    std::filesystem::create_directories(at);
    ASSERT_EQ(::mount("/", at.c_str(), nullptr, MS_BIND | MS_REC, nullptr), 0) << at << ": " << std::strerror(errno);
    mounted_.push_back(at);
  }

  TempFolder folder;

 private:
  std::vector<std::string> mounted_;
};

TEST_F(DesktopMountsTest, TheDriveListHoldsTheRootAndTheMountsADesktopShows) {
  const std::string home = std::getenv("HOME");
  // /media and /mnt emptied for this program, then filled with mounts.
  mountAt("/media", false);
  mountAt("/mnt", false);
  mountAt("/media/stick");
  mountAt("/media/.hidden");
  mountAt("/mnt/data");
  mountAt(home + "/remote");
  bindRootAt("/mnt/bound");

  const DesktopFileSystem fs;
  const std::vector<Text> roots = fs.driveRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front(), u"/");
  const std::pair<std::string, bool> cases[] = {
      {"/media/stick", true},  {home + "/remote", true}, {"/media/.hidden", false},
      {"/mnt/data", false},    {"/mnt/bound", false},
  };
  for (const auto& [point, shown] : cases) {
    SCOPED_TRACE(point);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), fromNative(point)), shown ? 1 : 0);
    EXPECT_EQ(fs.driveExists(fromNative(point)), shown);
  }
  EXPECT_FALSE(fs.driveExists(u"/media"));

  // Read afresh: a volume taken out leaves the list.
  ASSERT_EQ(::umount2("/media/stick", MNT_DETACH), 0);
  EXPECT_FALSE(fs.driveExists(u"/media/stick"));
  EXPECT_TRUE(fs.driveExists(fromNative(home + "/remote")));
}

// A volume's own trash: ".Trash-UID" at its top, and a ".trashinfo" whose
// Path= is escaped and relative to that top.
TEST_F(DesktopMountsTest, AnEntryOnAnotherVolumeGoesToThatVolumesTrash) {
  const std::string volume = folder.native("volume");
  mountAt(volume);
  const std::string name = "bad\xFF %2F name";
  std::filesystem::create_directory(volume + "/sub");
  writeFile(volume + "/sub/" + name, "contents");

  const TrashOutcome outcome = gio::trash(fromNative(volume + "/sub/" + name));
  ASSERT_TRUE(outcome.trashed) << toUtf8(outcome.reason);
  const std::string trash = volume + "/.Trash-" + std::to_string(::getuid());
  EXPECT_EQ(readFile(trash + "/files/" + name), "contents");
  const std::string info = readFile(trash + "/info/" + name + ".trashinfo");
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=sub/bad%FF%20%252F%20name\n"
                                                "DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\n")))
      << info;
  EXPECT_FALSE(entryExists(DesktopFolders::dataHome() + "/Trash/files/" + name));
}

// A read-only volume has no trash the user may write: the entry stays and
// the reason says so. Nothing falls back to deleting it.
TEST_F(DesktopMountsTest, OnAVolumeWithoutATrashTheEntryStaysAndTheReasonSaysWhy) {
  const std::string volume = folder.native("volume");
  mountAt(volume);
  writeFile(volume + "/kept", "contents");
  ASSERT_TRUE(makeReadOnly(volume)) << std::strerror(errno);

  const TrashOutcome outcome = gio::trash(fromNative(volume + "/kept"));
  EXPECT_FALSE(outcome.trashed);
  EXPECT_NE(toUtf8(outcome.reason).find("trash"), std::string::npos) << toUtf8(outcome.reason);
  EXPECT_EQ(readFile(volume + "/kept"), "contents");
  EXPECT_FALSE(entryExists(DesktopFolders::dataHome() + "/Trash/files/kept"));
}

}  // namespace
}  // namespace kavrin::testing
