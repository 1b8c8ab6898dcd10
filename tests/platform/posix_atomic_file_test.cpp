/*
 * Checks that PosixAtomicFile replaces a file whole or leaves it untouched, through single writes
 * and through streams from begin() that take append() calls and show their bytes only on commit().
 * Each test gets a fresh temporary folder and compares both the target's bytes and the folder's
 * full listing, so a leftover temporary file shows up as an extra name. Failures are forced by
 * unwritable targets, a missing folder, a NUL in the path, an empty path, a read-only folder and a
 * FileSizeLimit that stops writes past a kilobyte.
 */
#include "platform/posix/posix_atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Sorted so lists compare equal whatever order the folder gives; temporary entries are listed too.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission, setuid, setgid and sticky bits, not the type bits. A failed stat is
// reported and gives 0 from the zeroed struct.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string bytesOf(std::size_t size) {
  std::string bytes(size, '\0');
  // Bytes vary with position (byte 1 is 31), so a block written in the wrong place or twice
  // changes the contents.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 257);
  return bytes;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  TempFolder dir;
  PosixAtomicFile file;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
  // Long, then short, then empty, then long again: an old tail left behind, or a temporary left
  // beside the target, would show.
  const std::string target = dir.native("project.kvn");
  // Longer, then shorter than the file before: nothing of the old one stays.
  for (const std::size_t size : {100000u, 3u, 0u, 70000u}) {
    ASSERT_TRUE(file.write(dir.path("project.kvn"), bytesOf(size))) << size;
    EXPECT_EQ(readFile(target), bytesOf(size)) << size;
    EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{"project.kvn"}) << size;
  }
}

// The replacement keeps 0600 instead of whatever mode a newly made file would get.
TEST_F(AtomicFileTest, KeepsTheModeOfTheFileItReplaces) {
  writeFile(dir.native("private.kvn"), "old");
  ASSERT_EQ(::chmod(dir.native("private.kvn").c_str(), 0600), 0);
  ASSERT_TRUE(file.write(dir.path("private.kvn"), "new"));
  EXPECT_EQ(modeOf(dir.native("private.kvn")), 0600u);
  EXPECT_EQ(readFile(dir.native("private.kvn")), "new");
}

TEST_F(AtomicFileTest, ReplacesTheFileALinkLeadsTo) {
  ASSERT_EQ(::mkdir(dir.native("real").c_str(), 0755), 0);
  writeFile(dir.native("real/settings.kvn"), "old");
  ASSERT_EQ(::symlink("real/settings.kvn", dir.native("link.kvn").c_str()), 0);
  // The link stays a link, the file it leads to gets the bytes, and no temporary is left in real/.
  ASSERT_TRUE(file.write(dir.path("link.kvn"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.native("link.kvn")));
  EXPECT_EQ(readFile(dir.native("real/settings.kvn")), "new");
  EXPECT_EQ(namesIn(dir.native("real")), std::vector<std::string>{"settings.kvn"});
}

// Every failure leaves the folder as it was: the old file whole, no
// temporary file.
TEST_F(AtomicFileTest, FailedWritesLeaveTheOldFileAndNoTemporary) {
  writeFile(dir.native("project.kvn"), "old contents");
  ASSERT_EQ(::mkdir(dir.native("folder.kvn").c_str(), 0755), 0);
  writeFile(dir.native("folder.kvn/inside"), "kept");
  const std::vector<std::string> before = namesIn(dir.native());

  // Each call fails differently: the target is a folder, its folder is missing, the path holds a
  // NUL, or the path is empty.
  EXPECT_FALSE(file.write(dir.path("folder.kvn"), "new"));
  EXPECT_FALSE(file.write(dir.path("missing/project.kvn"), "new"));
  // 14 units: /project.kvn, a NUL, then x. Cut at the NUL, it would name the existing project.kvn,
  // whose old contents must survive.
  EXPECT_FALSE(file.write(dir.path() + Text(u"/project.kvn\0x", 14), "new"));
  EXPECT_FALSE(file.write(u"", "new"));

  EXPECT_EQ(namesIn(dir.native()), before);
  EXPECT_EQ(readFile(dir.native("project.kvn")), "old contents");
  EXPECT_EQ(namesIn(dir.native("folder.kvn")), std::vector<std::string>{"inside"});
}

TEST_F(AtomicFileTest, WriteThatFailsHalfWayLeavesTheOldFile) {
  writeFile(dir.native("project.kvn"), "old contents");
  // A file size limit makes write() fail after the first kilobyte, even for root.
  bool written = true;
  {
    // Scoped so the limit is lifted before the checks read and list files.
    testing::FileSizeLimit limit(1024);
    written = file.write(dir.path("project.kvn"), bytesOf(100000));
  }

  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(dir.native("project.kvn")), "old contents");
  EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{"project.kvn"});
}

// A file written in pieces: the old file stays in place, whole, until the
// commit, and the temporary one is the only other entry meanwhile.
TEST_F(AtomicFileTest, StreamShowsTheFileOnlyOnCommit) {
  writeFile(dir.native("project.kvn"), "old contents");
  const std::string bytes = bytesOf(300000);
  std::unique_ptr<AtomicFile::Stream> stream = file.begin(dir.path("project.kvn"));
  ASSERT_NE(stream, nullptr);
  // 300000 bytes go as four 65536-byte pieces and a last one of 37856.
  for (std::size_t at = 0; at < bytes.size(); at += 65536)
    ASSERT_TRUE(stream->append(std::string_view(bytes).substr(at, 65536)));
  ASSERT_TRUE(stream->append({}));
  EXPECT_EQ(readFile(dir.native("project.kvn")), "old contents");
  // Before commit the folder holds the old file and the stream's temporary.
  EXPECT_EQ(namesIn(dir.native()).size(), 2u);

  ASSERT_TRUE(stream->commit());
  stream.reset();
  EXPECT_EQ(readFile(dir.native("project.kvn")), bytes);
  EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{"project.kvn"});
}

// A stream given up (dropped, or failed part way) leaves the old file and no
// temporary; once an append fails, nothing more is written or committed.
TEST_F(AtomicFileTest, AbandonedOrFailedStreamLeavesTheOldFile) {
  writeFile(dir.native("project.kvn"), "old contents");
  {
    // Dropped without commit, the stream's destruction must remove its temporary.
    std::unique_ptr<AtomicFile::Stream> dropped = file.begin(dir.path("project.kvn"));
    ASSERT_NE(dropped, nullptr);
    ASSERT_TRUE(dropped->append("new"));
  }
  EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{"project.kvn"});

  std::unique_ptr<AtomicFile::Stream> failing = file.begin(dir.path("project.kvn"));
  ASSERT_NE(failing, nullptr);
  {
    testing::FileSizeLimit limit(1024);
    EXPECT_FALSE(failing->append(bytesOf(4096)));
  }
  EXPECT_FALSE(failing->append("x")) << "a stream that failed stays failed";
  EXPECT_FALSE(failing->commit());
  failing.reset();
  EXPECT_EQ(readFile(dir.native("project.kvn")), "old contents");
  EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{"project.kvn"});
  // begin() in a missing folder gives no stream at all.
  EXPECT_EQ(file.begin(dir.path("missing/project.kvn")), nullptr);
}

TEST_F(AtomicFileTest, ReadOnlyFolderRefusesAndKeepsTheOldFile) {
  // Root ignores the folder's write bits, so the refusal cannot be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_EQ(::mkdir(dir.native("locked").c_str(), 0755), 0);
  writeFile(dir.native("locked/project.kvn"), "old contents");
  ASSERT_EQ(::chmod(dir.native("locked").c_str(), 0555), 0);
  EXPECT_FALSE(file.write(dir.path("locked/project.kvn"), "new"));
  EXPECT_EQ(readFile(dir.native("locked/project.kvn")), "old contents");
  EXPECT_EQ(namesIn(dir.native("locked")), std::vector<std::string>{"project.kvn"});
}

}  // namespace
}  // namespace kavrin
