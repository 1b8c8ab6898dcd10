// The volume under a folder: its kind from the mount table, and whether the
// folder ignores case, asked of the folder itself, on a plain folder and on
// FAT and exFAT volumes mounted through their FUSE drivers.

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/left_claim.h"
#include "platform/loop_volume.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_rename.h"
#include "platform/posix/posix_volume_kind.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
  if (dir) ::closedir(dir);
  return names;
}

TEST(MountTable, TheFoldersDeviceNamesItsLine) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "45 22 7:0 / /media/stick rw,nosuid - fuseblk /dev/loop0 rw,user_id=0\n"
      "46 22 0:40 / /media/my\\040card rw shared:7 master:2 - fuse.fusefat fusefat rw\n"
      "47 22 0:41 / /mnt/share rw - cifs //server/my\\040share rw\n";
  const auto line = [&](unsigned major, unsigned minor) {
    const auto found = posix::mountOfDevice(table, major, minor);
    return found ? found->type + " " + found->source : std::string("none");
  };
  EXPECT_EQ(line(8, 1), "ext4 /dev/sda1");
  EXPECT_EQ(line(7, 0), "fuseblk /dev/loop0");
  EXPECT_EQ(line(0, 40), "fuse.fusefat fusefat");
  EXPECT_EQ(line(0, 41), "cifs //server/my share");
  EXPECT_EQ(line(0, 4), "none");
}

TEST(MountTable, TypesAndSignaturesNameTheKind) {
  const std::pair<const char*, VolumeKind> types[] = {
      {"vfat", VolumeKind::Vfat},       {"exfat", VolumeKind::Exfat},    {"ntfs3", VolumeKind::Ntfs},
      {"cifs", VolumeKind::Smb},        {"smb3", VolumeKind::Smb},       {"fuse.fusefat", VolumeKind::FatAsciiNames},
      {"fuse.ntfs-3g", VolumeKind::Ntfs}, {"ext4", VolumeKind::Posix},   {"fuse.sshfs", VolumeKind::Posix},
  };
  for (const auto& [type, kind] : types) EXPECT_EQ(posix::kindOfType(type), kind) << type;
  EXPECT_FALSE(posix::kindOfType("fuseblk"));

  const auto sector = [](std::size_t at, std::string_view mark) {
    std::string bytes(2048, '\0');
    bytes.replace(at, mark.size(), mark);
    return bytes;
  };
  EXPECT_EQ(posix::kindOfSignature(sector(3, "EXFAT   ")), VolumeKind::Exfat);
  EXPECT_EQ(posix::kindOfSignature(sector(3, "NTFS    ")), VolumeKind::Ntfs);
  EXPECT_EQ(posix::kindOfSignature(sector(82, "FAT32   ")), VolumeKind::Vfat);
  EXPECT_EQ(posix::kindOfSignature(sector(54, "FAT16   ")), VolumeKind::Vfat);
  EXPECT_FALSE(posix::kindOfSignature(sector(3, "MSDOS5.0")));
  EXPECT_FALSE(posix::kindOfSignature("EXF"));
}

// Each way the case rule is asked for: a name the caller knows, the first
// listed name, and a hidden entry made in an empty folder and taken away.
void expectCaseRule(const PosixFileSystem& fs, const std::string& folder, CaseRule expected) {
  const std::string known = folder + "/known";
  const std::string listed = folder + "/listed";
  const std::string empty = folder + "/empty";
  for (const std::string& made : {known, listed, empty}) ASSERT_EQ(::mkdir(made.c_str(), 0755), 0) << made;
  writeFile(known + "/Photo.jpg", "x");
  writeFile(listed + "/123", "x");
  writeFile(listed + "/Listed.txt", "x");
  const std::pair<std::string, const char16_t*> ways[] = {
      {known, u"Photo.jpg"}, {listed, u""}, {empty, u""}, {known, u"gone.jpg"}};
  for (const auto& [where, name] : ways) {
    SCOPED_TRACE(where);
    CaseRule rule = expected == CaseRule::Exact ? CaseRule::Ignored : CaseRule::Exact;
    EXPECT_EQ(fs.caseRule(fromNative(where), name, rule), FsError::None);
    EXPECT_EQ(rule, expected);
  }
  EXPECT_TRUE(namesIn(empty).empty()) << "the probe entry was left behind";
}

TEST(CaseProbe, APlainFolderMatchesCaseExactly) {
  const TempFolder folder;
  const PosixFileSystem fs;
  expectCaseRule(fs, folder.native(), CaseRule::Exact);
  // Two spellings of one name are two entries here, and say so.
  writeFile(folder.native("known/PHOTO.JPG"), "y");
  CaseRule rule = CaseRule::Ignored;
  EXPECT_EQ(fs.caseRule(folder.path("known"), u"pHOTO.JPG", rule), FsError::None);
  EXPECT_EQ(rule, CaseRule::Exact);
  VolumeKind kind = VolumeKind::Smb;
  EXPECT_EQ(fs.volumeKind(folder.path(), kind), FsError::None);
  EXPECT_EQ(kind, VolumeKind::Posix);
  EXPECT_EQ(fs.volumeKind(folder.path("gone"), kind), FsError::NotFound);
  EXPECT_EQ(fs.caseRule(folder.path("gone"), u"", rule), FsError::NotFound);
}

class RealVolume : public ::testing::TestWithParam<LoopKind> {
 protected:
  void SetUp() override {
    if (const std::string why = LoopVolume::unavailable(GetParam()); !why.empty()) GTEST_SKIP() << why;
    volume = std::make_unique<LoopVolume>(GetParam(), "card");
    ASSERT_TRUE(volume->mounted()) << "the volume could not be mounted";
    // The locks of the moves by claim in a state folder of the test's own.
    if (const char* old = std::getenv("XDG_STATE_HOME")) savedState = old;
    ::mkdir(state.native("Kavrin").c_str(), 0700);
    ::setenv("XDG_STATE_HOME", state.native().c_str(), 1);
    stateSet = true;
  }
  void TearDown() override {
    if (stateSet) savedState ? ::setenv("XDG_STATE_HOME", savedState->c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  }
  std::unique_ptr<LoopVolume> volume;
  TempFolder state;
  std::optional<std::string> savedState;
  bool stateSet = false;
};

TEST_P(RealVolume, KindAndCaseRuleAreFound) {
  const PosixFileSystem fs;
  VolumeKind kind = VolumeKind::Posix;
  ASSERT_EQ(fs.volumeKind(volume->path(), kind), FsError::None);
  EXPECT_EQ(kind, GetParam() == LoopKind::Exfat ? VolumeKind::Exfat : VolumeKind::FatAsciiNames);
  expectCaseRule(fs, volume->native(), CaseRule::Ignored);
}

// fusefat 0.1a empties every folder it renames, plain rename(2) and mv as
// well: the folders moved there are made without entries, so that what the
// driver does to them is not taken for the move's doing.
std::string folderTag(LoopKind kind, const std::string& tag) { return kind == LoopKind::Fat ? "" : tag; }

void makeFolder(LoopKind kind, const std::string& path, const std::string& tag) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  if (!folderTag(kind, tag).empty()) writeFile(path + "/inside", tag);
}

std::string folderContents(const std::string& path) {
  return namesIn(path).empty() ? "" : readFile(path + "/inside");
}

// The driver refuses RENAME_NOREPLACE and hard links, so every move goes by
// claim: it never replaces a file or a folder, moves both to a free name,
// and leaves no claim and no hidden file of the driver's behind.
TEST_P(RealVolume, MovesWithoutTheFlagNeverReplacing) {
  makeFolder(GetParam(), volume->native("folder"), "folder");
  makeFolder(GetParam(), volume->native("other"), "other");
  writeFile(volume->native("file"), "file");
  writeFile(volume->native("taken"), "taken");
  const std::string none = volume->native("none");
  ASSERT_EQ(::renameat2(AT_FDCWD, volume->native("file").c_str(), AT_FDCWD, none.c_str(), RENAME_NOREPLACE), -1);
  ASSERT_EQ(errno, EINVAL) << "the driver takes the flag: nothing here would go by claim";

  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {
      {"file", "taken", EEXIST},   {"file", "TAKEN", EEXIST},   {"file", "other", EEXIST},
      {"folder", "other", EEXIST}, {"folder", "taken", EEXIST}, {"folder", "OTHER", EEXIST},
      {"file", "moved", 0},        {"folder", "moved folder", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(posix::renameNoReplaceAt(AT_FDCWD, volume->native(c.from), AT_FDCWD, volume->native(c.to)), c.error);
  }
  std::vector<std::string> names = namesIn(volume->native());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"moved", "moved folder", "other", "taken"}));
  EXPECT_EQ(readFile(volume->native("moved")), "file");
  EXPECT_EQ(folderContents(volume->native("moved folder")), folderTag(GetParam(), "folder"));
  EXPECT_EQ(folderContents(volume->native("other")), folderTag(GetParam(), "other"));
  EXPECT_EQ(readFile(volume->native("taken")), "taken");
}

// Two processes move folders and files onto the same names at once: each
// name goes to one of them, and every entry is still there.
TEST_P(RealVolume, TwoProcessesMovingOntoTheSameNamesLoseNothing) {
  constexpr int kEntries = 12;
  std::vector<std::string> expected;
  for (const char* side : {"a", "b"})
    for (int i = 0; i < kEntries; ++i) {
      const std::string tag = std::string(side) + std::to_string(i);
      makeFolder(GetParam(), volume->native(std::string(side) + "-folder" + std::to_string(i)), tag);
      writeFile(volume->native(std::string(side) + "-file" + std::to_string(i)), tag);
      expected.push_back("file " + tag);
      expected.push_back("folder " + folderTag(GetParam(), tag));
    }
  const auto mover = [&](const std::string& side) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (int i = 0; i < kEntries; ++i)
      for (const char* kind : {"folder", "file"})
        posix::renameNoReplaceAt(AT_FDCWD, volume->native(side + "-" + kind + std::to_string(i)), AT_FDCWD,
                                 volume->native(std::string(kind) + std::to_string(i)));
    ::_exit(0);
  };
  const pid_t pids[] = {mover("a"), mover("b")};
  for (const pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::string> found;
  int moved = 0;
  for (const std::string& name : namesIn(volume->native())) {
    const std::string path = volume->native(name);
    found.push_back(name.find("folder") != std::string::npos ? "folder " + folderContents(path)
                                                             : "file " + readFile(path));
    moved += name.find('-') == std::string::npos;
  }
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(moved, 2 * kEntries);  // every new name taken once
}

// A move killed between its claim and its rename leaves the claim (an empty
// file or folder at the new name); the next move there, the recovery's,
// takes it away and goes on. The flag's own check answers EEXIST first on
// these drivers, so this is what renameNoReplace does.
TEST_P(RealVolume, AClaimLeftByAKilledMoveIsTakenAwayByTheNextMove) {
  makeFolder(GetParam(), volume->native("folder"), "folder");
  writeFile(volume->native("file"), "file");
  for (const char* name : {"file", "folder"}) {
    SCOPED_TRACE(name);
    const std::string from = volume->native(name);
    const std::string to = volume->native(std::string(name) + " renamed");
    testing::leaveClaim(posix::renameNoReplaceAt, from, to);
    struct stat claim {};
    ASSERT_EQ(::lstat(to.c_str(), &claim), 0);

    EXPECT_EQ(posix::renameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to), 0);
    struct stat st {};
    EXPECT_NE(::lstat(from.c_str(), &st), 0);
  }
  EXPECT_EQ(readFile(volume->native("file renamed")), "file");
  EXPECT_EQ(folderContents(volume->native("folder renamed")), folderTag(GetParam(), "folder"));
  EXPECT_EQ(namesIn(volume->native()).size(), 2u);
}

std::string kindName(const ::testing::TestParamInfo<LoopKind>& info) {
  return info.param == LoopKind::Exfat ? "Exfat" : "Fat";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealVolume, ::testing::Values(LoopKind::Exfat, LoopKind::Fat), kindName);

}  // namespace
}  // namespace kavrin::testing
