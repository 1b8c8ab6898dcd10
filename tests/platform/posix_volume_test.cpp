// The volume under a folder: its kind from the mount table, and whether the
// folder ignores case, asked of the folder itself, on a plain folder and on
// FAT and exFAT volumes mounted through their FUSE drivers.

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/loop_volume.h"
#include "platform/posix/posix_file_system.h"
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
  }
  std::unique_ptr<LoopVolume> volume;
};

TEST_P(RealVolume, KindAndCaseRuleAreFound) {
  const PosixFileSystem fs;
  VolumeKind kind = VolumeKind::Posix;
  ASSERT_EQ(fs.volumeKind(volume->path(), kind), FsError::None);
  EXPECT_EQ(kind, GetParam() == LoopKind::Exfat ? VolumeKind::Exfat : VolumeKind::FatAsciiNames);
  expectCaseRule(fs, volume->native(), CaseRule::Ignored);
}

std::string kindName(const ::testing::TestParamInfo<LoopKind>& info) {
  return info.param == LoopKind::Exfat ? "Exfat" : "Fat";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealVolume, ::testing::Values(LoopKind::Exfat, LoopKind::Fat), kindName);

}  // namespace
}  // namespace kavrin::testing
