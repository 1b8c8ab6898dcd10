#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_rename.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

enum class Kind { kFile, kFolder, kDanglingLink, kLinkToFile };

// Makes an entry that carries the tag, so that fingerprint() tells it apart
// from any other entry afterwards.
void make(const TempFolder& dir, const std::string& name, Kind kind, const std::string& tag) {
  const std::string path = dir.native(name);
  switch (kind) {
    case Kind::kFile: writeFile(path, tag); break;
    case Kind::kFolder:
      ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
      writeFile(path + "/inside", tag);
      break;
    case Kind::kDanglingLink: ASSERT_EQ(::symlink(("missing-" + tag).c_str(), path.c_str()), 0); break;
    case Kind::kLinkToFile:
      writeFile(dir.native("target-" + tag), tag);
      ASSERT_EQ(::symlink(("target-" + tag).c_str(), path.c_str()), 0);
      break;
  }
}

std::string fingerprint(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISDIR(st.st_mode)) return "folder:" + readFile(path + "/inside");
  if (S_ISLNK(st.st_mode)) {
    char target[256] = {};
    return "link:" + std::string(target, static_cast<std::size_t>(::readlink(path.c_str(), target, sizeof target)));
  }
  return "file:" + readFile(path);
}

using RenameCall = bool (*)(const std::string& from, const std::string& to);

bool renameThroughService(const std::string& from, const std::string& to) {
  PosixFileSystem fs;
  return fs.rename(fromNative(from), fromNative(to));
}

struct RenamePath {
  const char* name;
  RenameCall call;
};

void PrintTo(const RenamePath& path, std::ostream* out) { *out << path.name; }

class RenameNeverReplaces : public ::testing::TestWithParam<RenamePath> {
 protected:
  bool rename(const std::string& from, const std::string& to) {
    return GetParam().call(dir.native(from), dir.native(to));
  }
  TempFolder dir;
};

TEST_P(RenameNeverReplaces, FailsOnEveryKindOfTargetLeavingBothEntries) {
  struct Case { Kind source; Kind target; };
  const Case cases[] = {
      {Kind::kFile, Kind::kFile},          {Kind::kFile, Kind::kFolder},
      {Kind::kFile, Kind::kDanglingLink},  {Kind::kFile, Kind::kLinkToFile},
      {Kind::kFolder, Kind::kFolder},      {Kind::kFolder, Kind::kFile},
      {Kind::kFolder, Kind::kDanglingLink}, {Kind::kDanglingLink, Kind::kFile},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string from = "from" + std::to_string(n);
    const std::string to = "to" + std::to_string(n++);
    SCOPED_TRACE(from);
    make(dir, from, c.source, "source");
    make(dir, to, c.target, "target");
    const std::string before[] = {fingerprint(dir.native(from)), fingerprint(dir.native(to))};

    EXPECT_FALSE(rename(from, to));
    EXPECT_EQ(fingerprint(dir.native(from)), before[0]);
    EXPECT_EQ(fingerprint(dir.native(to)), before[1]);
  }
}

TEST_P(RenameNeverReplaces, MovesEveryKindToAFreeName) {
  for (Kind kind : {Kind::kFile, Kind::kFolder, Kind::kDanglingLink, Kind::kLinkToFile}) {
    const std::string from = "from" + std::to_string(static_cast<int>(kind));
    SCOPED_TRACE(from);
    make(dir, from, kind, "tag");
    const std::string before = fingerprint(dir.native(from));

    EXPECT_TRUE(rename(from, from + ".new"));
    EXPECT_FALSE(entryExists(dir.native(from)));
    EXPECT_EQ(fingerprint(dir.native(from + ".new")), before);
  }
}

TEST_P(RenameNeverReplaces, FailsWithoutSourceOrTargetFolder) {
  make(dir, "file", Kind::kFile, "tag");
  EXPECT_FALSE(rename("missing", "new"));
  EXPECT_FALSE(entryExists(dir.native("new")));
  EXPECT_FALSE(rename("file", "no-such-folder/file"));
  EXPECT_EQ(fingerprint(dir.native("file")), "file:tag");
}

INSTANTIATE_TEST_SUITE_P(Paths, RenameNeverReplaces,
                         ::testing::Values(RenamePath{"WithFlag", &renameThroughService},
                                           RenamePath{"WithoutFlag", &posix::renameWithoutFlag}),
                         [](const auto& test) { return std::string(test.param.name); });

// On a case-insensitive volume the new name "IMG.jpg" answers with the
// source "img.jpg" itself. A second path to the same entry stands in for
// that here: the rename may go ahead, and the entry is still there.
TEST(RenameWithoutFlag, LetsTheSourceItselfAnswerToTheNewName) {
  TempFolder dir;
  make(dir, "sub", Kind::kFolder, "folder");
  make(dir, "sub/img.jpg", Kind::kFile, "picture");
  EXPECT_TRUE(posix::renameWithoutFlag(dir.native("sub/img.jpg"), dir.native("sub/../sub/img.jpg")));
  EXPECT_TRUE(posix::renameWithoutFlag(dir.native("sub"), dir.native("./sub")));
  EXPECT_EQ(fingerprint(dir.native("sub/img.jpg")), "file:picture");
}

// Two hard links are one file but two entries: the second name is taken.
TEST(RenameWithoutFlag, RefusesAnotherLinkOfTheSameFile) {
  TempFolder dir;
  make(dir, "first", Kind::kFile, "shared");
  ASSERT_EQ(::link(dir.native("first").c_str(), dir.native("second").c_str()), 0);
  EXPECT_FALSE(posix::renameWithoutFlag(dir.native("first"), dir.native("second")));
  EXPECT_EQ(fingerprint(dir.native("first")), "file:shared");
  EXPECT_EQ(fingerprint(dir.native("second")), "file:shared");
}

TEST(PosixRename, KeepsTheBytesOfNamesThatAreNotUtf8) {
  TempFolder dir;
  writeFile(dir.native("bad\xff.txt"), "content");
  PosixFileSystem fs;
  Text listed;
  for (const DirEntry& entry : fs.list(dir.path()))
    if (entry.name.starts_with(u"bad")) listed = entry.name;
  ASSERT_EQ(toNative(listed), "bad\xff.txt");

  const Text renamed = listed + fromNative("\xfe");
  ASSERT_TRUE(fs.rename(dir.path() + u"/" + listed, dir.path() + u"/" + renamed));
  EXPECT_FALSE(entryExists(dir.native("bad\xff.txt")));
  EXPECT_EQ(readFile(dir.native("bad\xff.txt\xfe")), "content");
  ASSERT_TRUE(fs.rename(dir.path() + u"/" + renamed, dir.path() + u"/" + listed));
  EXPECT_EQ(readFile(dir.native("bad\xff.txt")), "content");
}

}  // namespace
}  // namespace kavrin
