/*
 * Tests PosixFileSystem::copyFile on real files in a TempFolder. Each parameterised test runs
 * twice through INSTANTIATE_TEST_SUITE_P, once with failIfExists true and once false. The
 * fixture's copy helper turns short names into paths inside the folder. namesIn takes a sorted
 * snapshot of the folder so a before-and-after comparison catches any leftover target or temporary
 * file. Successful copies are checked for bytes, permission bits and modification time, while
 * failing sources must leave the listing unchanged; separate unparameterised tests cover an
 * existing target in each mode.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// The names in the folder: a failed copy must leave no target and no
// temporary file behind.
std::vector<std::string> namesIn(const TempFolder& dir) {
  std::vector<std::string> names;
  // directory_iterator skips . and .., so an untouched folder compares equal to its earlier
  // snapshot.
  for (const auto& entry : std::filesystem::directory_iterator(dir.native()))
    names.push_back(entry.path().filename().string());
  // Sorted because directory_iterator gives no fixed order, and comparing two listings, or a
  // listing with a literal vector, needs one.
  std::sort(names.begin(), names.end());
  return names;
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns a
  // value; on failure st stays zeroed and the path is printed.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // Each byte is computed from its index, so the expected contents are position-dependent rather
  // than one repeated value: bytes 0, 1 and 2 hold 0, 7 and 14.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

class CopyFile : public ::testing::TestWithParam<bool> {
 protected:
  // True in the FailIfExists instantiation and false in Overwrite; every TEST_P here runs under
  // both.
  bool failIfExists() const { return GetParam(); }
  bool copy(const std::string& from, const std::string& to) {
    // Both names resolve inside dir through dir.path, which copyFile takes, while dir.native gives
    // the same entry for direct POSIX calls.
    return fs.copyFile(dir.path(from), dir.path(to), failIfExists());
  }
  // gtest makes a new fixture for each test, so each test starts with an empty folder.
  TempFolder dir;
  PosixFileSystem fs;
};

TEST_P(CopyFile, KeepsContentsModeAndModificationTime) {
  struct Case { std::size_t size; mode_t mode; };
  // Sizes around the copy buffer; a read-only and an executable mode.
  const Case cases[] = {{0, 0644}, {1, 0400}, {65536, 0755}, {300001, 0640}};
  // times[0] is the access time and times[1] the modification time; only the latter is checked,
  // down to the nanoseconds, to show the copy keeps sub-second precision.
  const struct timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
  for (const Case& c : cases) {
    // Distinct names per size, because every case shares one folder.
    const std::string from = "from" + std::to_string(c.size);
    const std::string to = "to" + std::to_string(c.size);
    SCOPED_TRACE(from);
    writeFile(dir.native(from), pattern(c.size));
    // chmod runs after writing, so a 0400 source can still be written first.
    ASSERT_EQ(::chmod(dir.native(from).c_str(), c.mode), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.native(from).c_str(), times, 0), 0);

    // With mode 0400 the source is read-only; the copy must still read it, and the target must
    // come out read-only too.
    ASSERT_TRUE(copy(from, to));
    EXPECT_EQ(readFile(dir.native(to)), pattern(c.size));
    const struct stat st = statOf(dir.native(to));
    // The mask 07777 drops the file-type bits and keeps the permissions together with setuid,
    // setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
  }
}

TEST_P(CopyFile, FailureLeavesNoPartialFile) {
  ASSERT_EQ(::mkdir(dir.native("folder").c_str(), 0777), 0);
  ASSERT_EQ(::mkfifo(dir.native("pipe").c_str(), 0666), 0);  // must neither block nor copy
  // The snapshot is taken after the folder and the FIFO exist, so each failing copy must leave
  // exactly these entries and no target.
  const std::vector<std::string> before = namesIn(dir);
  // /proc/self/mem is a regular file whose first read fails: the copy fails
  // after the target was made.
  for (const std::string& from : {dir.native("folder"), dir.native("pipe"), dir.native("missing"),
                                 std::string("/proc/self/mem")}) {
    SCOPED_TRACE(from);
    // Every case uses the same target name, so a leftover from one case would also show up in the
    // checks of the next.
    EXPECT_FALSE(fs.copyFile(fromNative(from), dir.path("target"), failIfExists()));
    EXPECT_EQ(namesIn(dir), before);
  }
}

TEST_P(CopyFile, FailureLeavesTheOldTargetAsItWas) {
  writeFile(dir.native("target"), "old");
  ASSERT_EQ(::chmod(dir.native("target").c_str(), 0600), 0);
  // Even when overwriting is allowed, a failed read must leave the old bytes in place, and the
  // listing shows that no temporary file remains.
  EXPECT_FALSE(fs.copyFile(u"/proc/self/mem", dir.path("target"), failIfExists()));
  EXPECT_EQ(readFile(dir.native("target")), "old");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"target"});
}

// The lambda names the instantiations, so test names end in FailIfExists or Overwrite.
INSTANTIATE_TEST_SUITE_P(Modes, CopyFile, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "FailIfExists" : "Overwrite"; });

TEST(CopyFileFailIfExists, LeavesEveryExistingTargetUnchanged) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("source"), "new");
  writeFile(dir.native("file"), "old");
  ASSERT_EQ(::mkdir(dir.native("folder").c_str(), 0777), 0);
  // A link to a name that does not exist; the final entryExists check on nowhere shows the copy
  // did not follow the link to create it.
  ASSERT_EQ(::symlink("nowhere", dir.native("dangling").c_str()), 0);
  // Each kind of existing entry counts as taken, a dangling link included.
  for (const std::string target : {"file", "folder", "dangling"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(fs.copyFile(dir.path("source"), dir.path(target), true));
  }
  EXPECT_EQ(readFile(dir.native("file")), "old");
  EXPECT_TRUE(std::filesystem::is_empty(dir.native("folder")));
  EXPECT_FALSE(entryExists(dir.native("nowhere")));
}

TEST(CopyFileOverwrite, ReplacesTheTargetInOneStep) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("source"), "new contents");
  writeFile(dir.native("target"), "old contents, longer than the new");
  // The target is read-only and longer than the new contents; the copy still succeeds, and the
  // mode check afterwards shows the target takes the source's mode, not 0444.
  ASSERT_EQ(::chmod(dir.native("target").c_str(), 0444), 0);

  ASSERT_TRUE(fs.copyFile(dir.path("source"), dir.path("target"), false));
  EXPECT_EQ(readFile(dir.native("target")), "new contents");
  EXPECT_EQ(statOf(dir.native("target")).st_mode & 07777, statOf(dir.native("source")).st_mode & 07777);
  // No temporary name remains beside the two files.
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"source", "target"}));
}

TEST(CopyFileOverwrite, RefusesAFolderTarget) {
  TempFolder dir;
  PosixFileSystem fs;
  writeFile(dir.native("source"), "new");
  ASSERT_EQ(::mkdir(dir.native("folder").c_str(), 0777), 0);
  // A folder is refused in overwrite mode too, and nothing is put inside it.
  EXPECT_FALSE(fs.copyFile(dir.path("source"), dir.path("folder"), false));
  EXPECT_TRUE(std::filesystem::is_empty(dir.native("folder")));
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"folder", "source"}));
}

}  // namespace
}  // namespace kavrin
