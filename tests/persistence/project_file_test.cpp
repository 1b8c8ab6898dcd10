/*
 * Checks the POSIX side of project files. readProjectFile returns the bytes only of a regular file
 * no larger than its bound. ensureProjectFile writes a header only where no file exists yet.
 * projectPath keeps a Windows drive path below the project's folder. Each test gets a fresh
 * temporary folder from the fixture and passes its file system and atomic-file writer to the
 * function under test.
 */
#include "persistence/project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "persistence/project_bytes.h"
#include "persistence/project_paths.h"
#include "platform/posix/posix_atomic_file.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

class ProjectFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  PosixFileSystem fs;
  PosixAtomicFile files;
};

std::optional<std::string> bytesRead(TextView path, std::size_t maxBytes = kMaxProjectBytes) {
  const std::optional<ProfileBytes> file = readProjectFile(path, maxBytes);
  if (!file) return std::nullopt;
  return std::string(file->bytes());
}

TEST_F(ProjectFileTest, ReadsOnlyRegularFilesWithinTheBound) {
  writeFile(folder.native("p.kvn"), "0123456789");
  writeFile(folder.native("odd.kvn"), "abc");
  EXPECT_EQ(bytesRead(folder.path("p.kvn")), "0123456789");
  // The bound is inclusive: a 10-byte file reads with a bound of 10 and is refused with 9.
  EXPECT_EQ(bytesRead(folder.path("p.kvn"), 10), "0123456789");
  EXPECT_EQ(bytesRead(folder.path("odd.kvn")), "abc");
  EXPECT_EQ(bytesRead(folder.path("p.kvn"), 9), std::nullopt);
  EXPECT_EQ(bytesRead(folder.path("missing.kvn")), std::nullopt);
  EXPECT_EQ(bytesRead(folder.path()), std::nullopt);
  // A path holding a zero character is refused rather than read up to the zero, though p.kvn
  // itself exists.
  EXPECT_EQ(bytesRead(folder.path("p.kvn") + Text(1, u'\0') + u"x"), std::nullopt);

  // Opening a pipe for reading would wait for a writer for ever.
  ASSERT_EQ(::mkfifo(folder.native("pipe.kvn").c_str(), 0600), 0);
  // The read runs on its own thread so the wait below can give up after ten seconds instead of
  // stalling the test.
  auto read = std::async(std::launch::async, [&] { return bytesRead(folder.path("pipe.kvn")); });
  ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(read.get(), std::nullopt);
}

TEST_F(ProjectFileTest, EnsureCreatesOnlyAMissingFile) {
  ensureProjectFile(fs, files, folder.path("new.kvn"), u"; Kavrin Settings");
  // A header is the mark, the given comment as UTF-16LE and a zero character; with no comment only
  // the mark is written.
  EXPECT_EQ(readFile(folder.native("new.kvn")), kMark + le(u"; Kavrin Settings") + kZero);
  ensureProjectFile(fs, files, folder.path("bare.kvn"), std::nullopt);
  EXPECT_EQ(readFile(folder.native("bare.kvn")), kMark);

  writeFile(folder.native("old.kvn"), "keep me");
  ensureProjectFile(fs, files, folder.path("old.kvn"), std::nullopt);
  EXPECT_EQ(readFile(folder.native("old.kvn")), "keep me");
  EXPECT_EQ(fs.list(folder.path()).size(), 5u) << "., .., three files and no temporary";
}

// A project written on Windows names its rows by drive: here such a path is
// no root, so it is read below the project's folder and fails as gone.
TEST_F(ProjectFileTest, AWindowsPathStaysBelowTheProjectsFolder) {
  const Text row = projectPath(fs, folder.path(), u"C:\\photos\\x.jpg");
  EXPECT_TRUE(row.starts_with(folder.path())) << toUtf8(row);
  EXPECT_FALSE(fs.exists(row));
}

}  // namespace
}  // namespace kavrin::testing
