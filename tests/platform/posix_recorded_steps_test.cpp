// The steps the recorded operations are made of, on real files: each one's
// main path, the reasons it answers, and that no symbolic link in base's
// tree (at the top entry or on the way) lets a write or a removal reach
// outside base.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/crc32.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Root ignores folder permissions, so the denial test is skipped when running as root.
bool runsAsRoot() { return ::geteuid() == 0; }

// Closes the descriptor at the end of its scope; a negative one from a failed open is left alone.
struct FileDescriptorGuard {
  explicit FileDescriptorGuard(int f) : fd(f) {}
  ~FileDescriptorGuard() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

// base/ is the folder the steps write into; outside/ is where a planted link
// leads and must stay untouched.
struct Sandbox {
  // Makes base, outside and the single file in outside; expectOutsideUntouched compares against
  // exactly this.
  Sandbox() {
    ::mkdir(dir.native("base").c_str(), 0777);
    ::mkdir(dir.native("outside").c_str(), 0777);
    writeFile(dir.native("outside/kept"), "kept");
  }

  Text base() const { return dir.path("base"); }
  std::string inBase(const std::string& name) const { return dir.native("base/" + name); }
  void link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlink(target.c_str(), inBase(name).c_str()), 0);
  }
  void folder(const std::string& name) const { ASSERT_EQ(::mkdir(inBase(name).c_str(), 0777), 0); }
  // The FsError answer is dropped; callers either know the entry exists or, as the removal cases
  // do, check exists() on the result.
  FileIdentity identity(const std::string& path) const {
    FileIdentity id;
    fs.identity(fromNative(path), id);
    return id;
  }
  // Nothing but the file put there at the start.
  void expectOutsideUntouched() const {
    std::size_t entries = 0;
    // Skips . and .. in case list reports them, so only real entries are counted.
    for (const DirEntry& entry : fs.list(dir.path("outside"))) entries += entry.name != u"." && entry.name != u"..";
    // Exactly one: a step that created anything in outside, even a new name, fails here.
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(readFile(dir.native("outside/kept")), "kept");
  }

  TempFolder dir;
  PosixFileSystem fs;
};

class RecordedSteps : public ::testing::Test, public Sandbox {};

// Rewrites the file in place with bytes of the same length and gives it
// back the modification time recorded, as a tag editor that keeps file
// times does.
void editKeepingSizeAndTime(const std::string& path, const std::string& bytes, const FileIdentity& recorded) {
  // pwrite at offset 0 with the same length changes the bytes without changing the size.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  // The access time is left alone with UTIME_OMIT, and the recorded nanoseconds are split back
  // into seconds: 1'600'000'000'123'456'789 gives 1'600'000'000 s and 123'456'789 ns. The
  // status-change time still moves.
  const struct timespec times[2] = {{0, UTIME_OMIT},
                                    {recorded.modifiedNs / 1'000'000'000, recorded.modifiedNs % 1'000'000'000}};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
}

// An identity as it is recorded on a volume of the FAT family: no numbers
// to trust, no status-change time, the checksum of the bytes written.
FileIdentity asOnARenumberingVolume(FileIdentity id, const std::string& bytes) {
  // Numbers that cannot be trusted; the inode is also shifted, so a comparison that still relied
  // on it would fail.
  id.stableNumbers = false;
  id.inode += 1000;  // whatever the volume numbered it at the next mount
  // With no status-change time recorded, only the checksum of the recorded bytes can tell an
  // in-place edit apart.
  id.changedNs = kTimeNotKept;
  id.hasChecksum = true;
  id.checksum = crc32(bytes);
  return id;
}

TEST_F(RecordedSteps, IdentityDescribesTheEntryItselfNeverALinksTarget) {
  writeFile(inBase("file"), "12345");
  // Only the modification time is set, with nanoseconds, to check full precision: 1'600'000'000 s
  // and 123'456'789 ns make 1'600'000'000'123'456'789.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 123'456'789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, inBase("file").c_str(), times, 0), 0);
  folder("folder");
  link("file", "link");
  link("missing", "dangling");
  // A socket is neither a file, a folder nor a link, so its kind is Other.
  ASSERT_TRUE(testing::makeSocket(inBase("socket")));

  const FileIdentity file = identity(inBase("file"));
  EXPECT_EQ(file.kind, EntryKind::File);
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(file.modifiedNs, 1'600'000'000'123'456'789LL);
  struct stat st {};
  ASSERT_EQ(::stat(inBase("file").c_str(), &st), 0);
  // The inode and device come from stat; the file is no link, so stat and lstat agree.
  EXPECT_EQ(file.inode, st.st_ino);
  EXPECT_EQ(file.device, st.st_dev);

  const FileIdentity viaLink = identity(inBase("link"));
  EXPECT_EQ(viaLink.kind, EntryKind::Link);
  // identity does not follow the link: it describes the link's own inode and size.
  EXPECT_NE(viaLink.inode, file.inode);
  EXPECT_EQ(viaLink.size, 4u);  // the link's own text, "file"
  EXPECT_EQ(identity(inBase("dangling")).kind, EntryKind::Link);
  EXPECT_EQ(identity(inBase("folder")).kind, EntryKind::Folder);
  EXPECT_EQ(identity(inBase("socket")).kind, EntryKind::Other);

  // Seeded with a real identity, so the NotFound answer must clear it rather than leave the old
  // values.
  FileIdentity missing = file;
  EXPECT_EQ(fs.identity(fromNative(inBase("missing")), missing), FsError::NotFound);
  EXPECT_FALSE(missing.exists());
  // An embedded NUL cannot be handed to the system, so the answer is BadName, not NotFound.
  EXPECT_EQ(fs.identity(base() + Text(1, u'\0') + u"x", missing), FsError::BadName);
}

TEST_F(RecordedSteps, CopyToNewKeepsBytesModeAndTimeAndAnswersTheNewIdentity) {
  writeFile(dir.native("outside/source"), "the bytes");
  ::chmod(dir.native("outside/source").c_str(), 0640);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'500'000'000, 42}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.native("outside/source").c_str(), times, 0), 0);
  // A relative link inside outside; copying through it must give the same bytes and mode, so a
  // link at the source is followed.
  ASSERT_EQ(::symlink("source", dir.native("outside/source-link").c_str()), 0);
  folder("sub");

  for (const char* from : {"outside/source", "outside/source-link"}) {
    SCOPED_TRACE(from);
    // a for the plain source and b for the link, so the two copies don't collide in sub.
    const std::string relative = std::string("sub/") + (std::string(from).ends_with("link") ? "b" : "a");
    FileIdentity made;
    ASSERT_EQ(fs.copyToNew(dir.path(from), base(), fromNative(relative), made, false), FsError::None);
    EXPECT_EQ(readFile(inBase(relative)), "the bytes");
    struct stat st {};
    // lstat, so the check sees the entry that was made and not what it might point to.
    ASSERT_EQ(::lstat(inBase(relative).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(made.kind, EntryKind::File);
    // 1'500'000'000 s and 42 ns give 1'500'000'000'000'000'042 ns.
    EXPECT_EQ(made.modifiedNs, 1'500'000'000'000'000'042LL);
    // made describes what now stands at the new name.
    EXPECT_TRUE(sameIdentity(made, identity(inBase(relative))));
  }
}

// Each case sets up base, tries a step, and names the answer; none may
// create, change or remove anything outside base.
struct StepCase {
  const char* name;
  std::function<void(Sandbox&)> setUp;
  std::function<FsError(Sandbox&, FileIdentity&)> step;
  FsError expected;
  // Runs after the step for the case's own conditions; the shared outside check follows it.
  std::function<void(Sandbox&)> check;
};

// Copies dir/source, which the loop writes before each case, to a name relative to base.
FsError copyTo(Sandbox& t, const std::string& relative, FileIdentity& made) {
  return t.fs.copyToNew(t.dir.path("source"), t.base(), fromNative(relative), made, false);
}
// The same steps through a folder opened once below base, as a run of many
// steps in one folder takes them.
FsError copyIntoOpen(Sandbox& t, const std::string& folder, TextView name, FileIdentity& made) {
  // openFolderBelow opens a folder relative to base, and an empty name opens base itself; the copy
  // then takes a single name within that folder.
  return t.fs.openFolderBelow(t.base(), fromNative(folder))->copyToNew(t.dir.path("source"), name, made, false);
}
FsError moveInOpen(Sandbox& t, const std::string& folder, TextView from, TextView to) {
  return t.fs.openFolderBelow(t.base(), fromNative(folder))->moveNoReplace(from, to);
}
FsError makeAt(Sandbox& t, const std::string& relative, FileIdentity& made) {
  return t.fs.makeFolder(t.base(), fromNative(relative), made);
}

TEST(RecordedStepsRefuse, EveryCaseWithItsReasonAndNothingOutsideBase) {
  using T = Sandbox;
  // Does nothing; it fills both setUp and check where a case needs neither.
  const auto noSetUp = [](T&) {};
  // A link at the final name counts as a taken name (Exists) and is never followed. A link
  // anywhere on the way answers IsLink. A climb by .., the base itself, a NUL or a name that
  // leaves the folder answers BadName.
  const StepCase cases[] = {
      {"copy onto a taken name", [](T& t) { writeFile(t.inBase("taken"), "mine"); },
       [](T& t, FileIdentity& m) { return copyTo(t, "taken", m); }, FsError::Exists,
       [](T& t) { EXPECT_EQ(readFile(t.inBase("taken")), "mine"); }},
      {"copy onto a link at the top entry", [](T& t) { t.link(t.dir.native("outside/new"), "top"); },
       [](T& t, FileIdentity& m) { return copyTo(t, "top", m); }, FsError::Exists, noSetUp},
      {"copy through a link on the way", [](T& t) { t.link(t.dir.native("outside"), "mid"); },
       [](T& t, FileIdentity& m) { return copyTo(t, "mid/new", m); }, FsError::IsLink, noSetUp},
      {"copy through a link deeper on the way",
       [](T& t) {
         // a is a real folder, so the link is met one level deeper on the way.
         t.folder("a");
         t.link(t.dir.native("outside"), "a/mid");
       },
       [](T& t, FileIdentity& m) { return copyTo(t, "a/mid/new", m); }, FsError::IsLink, noSetUp},
      {"copy of a missing source", noSetUp,
       [](T& t, FileIdentity& m) {
         // dir/nothing does not exist; the check then shows no new name was made.
         return t.fs.copyToNew(t.dir.path("nothing"), t.base(), u"new", m, false);
       },
       FsError::NotFound, [](T& t) { EXPECT_FALSE(entryExists(t.inBase("new"))); }},
      {"copy into a missing folder", noSetUp, [](T& t, FileIdentity& m) { return copyTo(t, "none/new", m); },
       FsError::NotFound, noSetUp},
      {"copy out by ..", noSetUp, [](T& t, FileIdentity& m) { return copyTo(t, "../outside/new", m); },
       FsError::BadName, noSetUp},
      {"copy to the base itself", noSetUp, [](T& t, FileIdentity& m) { return copyTo(t, "/", m); },
       FsError::BadName, noSetUp},
      {"copy to a name holding NUL", noSetUp,
       [](T& t, FileIdentity& m) {
         // The system would see the name end at a, which is why the check looks for a.
         return t.fs.copyToNew(t.dir.path("source"), t.base(), Text(u"a\0b", 3), m, false);
       },
       FsError::BadName, [](T& t) { EXPECT_FALSE(entryExists(t.inBase("a"))); }},
      {"folder at a taken name", [](T& t) { writeFile(t.inBase("taken"), "mine"); },
       [](T& t, FileIdentity& m) { return makeAt(t, "taken", m); }, FsError::Exists,
       [](T& t) { EXPECT_EQ(readFile(t.inBase("taken")), "mine"); }},
      {"folder at a link at the top entry", [](T& t) { t.link(t.dir.native("outside/new"), "top"); },
       [](T& t, FileIdentity& m) { return makeAt(t, "top", m); }, FsError::Exists, noSetUp},
      {"folder through a link on the way", [](T& t) { t.link(t.dir.native("outside"), "mid"); },
       [](T& t, FileIdentity& m) { return makeAt(t, "mid/new", m); }, FsError::IsLink, noSetUp},
      {"move through a link on the way",
       [](T& t) { t.link(t.dir.native("outside"), "mid"); },
       [](T& t, FileIdentity&) { return t.fs.moveInFolder(t.base(), u"mid/kept", u"mid/moved"); },
       FsError::IsLink, noSetUp},
      {"move onto a taken name",
       [](T& t) {
         // Both names exist, and a move must not replace to.
         writeFile(t.inBase("from"), "from");
         writeFile(t.inBase("to"), "to");
       },
       [](T& t, FileIdentity&) { return t.fs.moveInFolder(t.base(), u"from", u"to"); }, FsError::Exists,
       [](T& t) {
         EXPECT_EQ(readFile(t.inBase("from")), "from");
         EXPECT_EQ(readFile(t.inBase("to")), "to");
       }},
      {"move of a missing entry", noSetUp,
       [](T& t, FileIdentity&) { return t.fs.moveInFolder(t.base(), u"nothing", u"to"); }, FsError::NotFound,
       [](T& t) { EXPECT_FALSE(entryExists(t.inBase("to"))); }},
      {"move between two folders",
       [](T& t) {
         // a exists, so a/from is a reachable path; it is refused because it leaves the folder
         // that from is in.
         t.folder("a");
         writeFile(t.inBase("from"), "from");
       },
       [](T& t, FileIdentity&) { return t.fs.moveInFolder(t.base(), u"from", u"a/from"); }, FsError::BadName,
       [](T& t) { EXPECT_EQ(readFile(t.inBase("from")), "from"); }},
      {"open folder: copy onto a taken name", [](T& t) { writeFile(t.inBase("taken"), "mine"); },
       [](T& t, FileIdentity& m) { return copyIntoOpen(t, "", u"taken", m); }, FsError::Exists,
       [](T& t) { EXPECT_EQ(readFile(t.inBase("taken")), "mine"); }},
      {"open folder: copy onto a link", [](T& t) { t.link(t.dir.native("outside/new"), "top"); },
       [](T& t, FileIdentity& m) { return copyIntoOpen(t, "", u"top", m); }, FsError::Exists, noSetUp},
      {"open folder: copy through a link on the way", [](T& t) { t.link(t.dir.native("outside"), "mid"); },
       [](T& t, FileIdentity& m) { return copyIntoOpen(t, "mid", u"new", m); }, FsError::IsLink, noSetUp},
      {"open folder: copy to a name leading elsewhere", [](T& t) { t.folder("a"); },
       [](T& t, FileIdentity& m) { return copyIntoOpen(t, "", u"a/new", m); }, FsError::BadName,
       [](T& t) { EXPECT_FALSE(entryExists(t.inBase("a/new"))); }},
      {"open folder: move through a link on the way", [](T& t) { t.link(t.dir.native("outside"), "mid"); },
       [](T& t, FileIdentity&) { return moveInOpen(t, "mid", u"kept", u"moved"); }, FsError::IsLink, noSetUp},
      {"open folder: move onto a taken name",
       [](T& t) {
         writeFile(t.inBase("from"), "from");
         writeFile(t.inBase("to"), "to");
       },
       [](T& t, FileIdentity&) { return moveInOpen(t, "", u"from", u"to"); }, FsError::Exists,
       [](T& t) { EXPECT_EQ(readFile(t.inBase("to")), "to"); }},
      {"open folder: move out by ..", [](T& t) { writeFile(t.inBase("from"), "from"); },
       [](T& t, FileIdentity&) { return moveInOpen(t, "", u"from", u".."); }, FsError::BadName,
       [](T& t) { EXPECT_EQ(readFile(t.inBase("from")), "from"); }},
      {"move out by ..", [](T& t) { writeFile(t.inBase("from"), "from"); },
       [](T& t, FileIdentity&) { return t.fs.moveInFolder(t.base(), u"from", u"../from"); }, FsError::BadName,
       noSetUp},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Sandbox for each case, so no case sees another's files.
    T t;
    // The source sits at the top of dir, outside both base and outside.
    writeFile(t.dir.native("source"), "source");
    c.setUp(t);
    FileIdentity made;
    EXPECT_EQ(c.step(t, made), c.expected);
    // Every refusal leaves made without an identity, so nothing is recorded as made.
    EXPECT_FALSE(made.exists());
    c.check(t);
    // The common check: outside still holds only kept.
    t.expectOutsideUntouched();
  }
}

TEST_F(RecordedSteps, CopyCutShortLeavesNothingAtTheNewName) {
  // A 256 KiB source against a 16 KiB limit.
  writeFile(dir.native("big"), std::string(256 * 1024, 'x'));
  FileIdentity made;
  FsError error;
  {
    // The limit lasts only for the copy; the block ends it before the checks.
    const testing::FileSizeLimit limit(16 * 1024);
    error = fs.copyToNew(dir.path("big"), base(), u"copy", made, false);
  }
  // Any error will do; what matters is that nothing is left at the new name.
  EXPECT_NE(error, FsError::None);
  EXPECT_FALSE(made.exists());
  EXPECT_FALSE(entryExists(inBase("copy")));
}

TEST_F(RecordedSteps, MakeFolderAnswersTheNewFolder) {
  folder("sub");
  FileIdentity made;
  // The folder is made below an existing folder of base, and made describes it.
  ASSERT_EQ(fs.makeFolder(base(), u"sub/new", made), FsError::None);
  EXPECT_EQ(made.kind, EntryKind::Folder);
  EXPECT_TRUE(sameIdentity(made, identity(inBase("sub/new"))));
}

TEST_F(RecordedSteps, MakeFolderInAFolderWithoutWriteRightIsDenied) {
  if (runsAsRoot()) GTEST_SKIP() << "root may write anywhere";
  folder("locked");
  ::chmod(inBase("locked").c_str(), 0555);
  FileIdentity made;
  EXPECT_EQ(fs.makeFolder(base(), u"locked/new", made), FsError::Denied);
}

TEST_F(RecordedSteps, MoveInFolderMovesTheEntryItselfALinkIncluded) {
  folder("sub");
  writeFile(inBase("sub/file"), "file");
  // A link pointing outside; the move must move the link and not the file, which
  // expectOutsideUntouched confirms.
  link(dir.native("outside/kept"), "sub/link");
  ASSERT_EQ(fs.moveInFolder(base(), u"sub/file", u"sub/renamed"), FsError::None);
  ASSERT_EQ(fs.moveInFolder(base(), u"sub/link", u"sub/link2"), FsError::None);
  EXPECT_EQ(readFile(inBase("sub/renamed")), "file");
  EXPECT_FALSE(entryExists(inBase("sub/file")));
  EXPECT_EQ(identity(inBase("sub/link2")).kind, EntryKind::Link);
  expectOutsideUntouched();
}

TEST_F(RecordedSteps, MoveNoReplaceAnswersWhy) {
  writeFile(inBase("a"), "a");
  writeFile(inBase("b"), "b");
  // These are full paths, not names below base. The moves that must fail come first; then a is
  // moved to c, after which b is unchanged and c holds a's bytes.
  EXPECT_EQ(fs.moveNoReplace(fromNative(inBase("a")), fromNative(inBase("b"))), FsError::Exists);
  EXPECT_EQ(fs.moveNoReplace(fromNative(inBase("none")), fromNative(inBase("c"))), FsError::NotFound);
  // A Text of length 5 keeps the NUL inside the name.
  EXPECT_EQ(fs.moveNoReplace(fromNative(inBase("a")), base() + Text(u"/c\0d", 5)), FsError::BadName);
  EXPECT_EQ(fs.moveNoReplace(fromNative(inBase("a")), fromNative(inBase("c"))), FsError::None);
  EXPECT_EQ(readFile(inBase("b")), "b");
  EXPECT_EQ(readFile(inBase("c")), "a");
}

TEST_F(RecordedSteps, RemoveIfSameRemovesOnlyWhatIsStillTheSame) {
  struct Case {
    const char* name;
    // Makes the entry at base/name, answers what was recorded of it, then
    // changes what stands there the way the case says.
    std::function<FileIdentity(Sandbox&, const std::string&)> prepare;
    // expected is the answer; removed tells whether the name must be gone afterwards.
    FsError expected;
    bool removed;
  };
  const Case cases[] = {
      {"an unchanged file",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         return t.identity(t.inBase(name));
       },
       FsError::None, true},
      {"a file written to since",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         const FileIdentity id = t.identity(t.inBase(name));
         // A different length, so the size alone differs.
         writeFile(t.inBase(name), "the user's own text");
         return id;
       },
       FsError::Changed, false},
      {"another file of the same name, size and time",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         const FileIdentity id = t.identity(t.inBase(name));
         // Kept alive elsewhere so the new file cannot reuse its inode.
         ::rename(t.inBase(name).c_str(), t.inBase(name + ".old").c_str());
         writeFile(t.inBase(name), "made");
         // The same bytes and the old modification time, so only the inode and status-change time
         // set this file apart.
         struct timespec times[2] = {{0, UTIME_OMIT}, {id.modifiedNs / 1'000'000'000, id.modifiedNs % 1'000'000'000}};
         ::utimensat(AT_FDCWD, t.inBase(name).c_str(), times, 0);
         return id;
       },
       FsError::Changed, false},
      {"a file edited in place, its size and time set back",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         const FileIdentity id = t.identity(t.inBase(name));
         // Same size and time; only the contents and the status-change time differ.
         editKeepingSizeAndTime(t.inBase(name), "MADE", id);
         return id;
       },
       FsError::Changed, false},
      {"a copy whose checksum still holds, on a volume that renumbers",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         // The bytes are unchanged, so the checksum matches although the inode no longer does.
         return asOnARenumberingVolume(t.identity(t.inBase(name)), "made");
       },
       FsError::None, true},
      {"a copy edited in place, its size and time set back, on a volume that renumbers",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         // With no trusted inode and no status-change time, only the checksum of made against MADE
         // catches the edit.
         const FileIdentity id = asOnARenumberingVolume(t.identity(t.inBase(name)), "made");
         editKeepingSizeAndTime(t.inBase(name), "MADE", id);
         return id;
       },
       FsError::Changed, false},
      {"a link standing where the file was",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         // The file moves aside and a link takes its name; recorded as a file, the link must not
         // be removed.
         const FileIdentity id = t.identity(t.inBase(name));
         ::rename(t.inBase(name).c_str(), t.inBase(name + ".old").c_str());
         ::symlink(t.dir.native("outside/kept").c_str(), t.inBase(name).c_str());
         return id;
       },
       FsError::Changed, false},
      {"a link that was made as a link",
       [](Sandbox& t, const std::string& name) {
         ::symlink(t.dir.native("outside/kept").c_str(), t.inBase(name).c_str());
         // Recorded as a link, so removing the link itself is right, and the file outside stays.
         return t.identity(t.inBase(name));
       },
       FsError::None, true},
      {"an empty folder",
       [](Sandbox& t, const std::string& name) {
         t.folder(name);
         return t.identity(t.inBase(name));
       },
       FsError::None, true},
      {"a folder the user put a file in",
       [](Sandbox& t, const std::string& name) {
         t.folder(name);
         const FileIdentity id = t.identity(t.inBase(name));
         // The added entry gives NotEmpty rather than Changed, and the folder stays.
         writeFile(t.inBase(name + "/user-file"), "mine");
         return id;
       },
       FsError::NotEmpty, false},
      {"nothing there any more",
       [](Sandbox& t, const std::string& name) {
         writeFile(t.inBase(name), "made");
         const FileIdentity id = t.identity(t.inBase(name));
         ::unlink(t.inBase(name).c_str());
         return id;
       },
       FsError::NotFound, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A distinct name for each case, since every case shares the fixture's base.
    const std::string name = "entry" + std::to_string(n++);
    const FileIdentity expected = c.prepare(*this, name);
    // Left means the same entry and contents under the same name; a check
    // made where the entry was moved aside sets its status-change time.
    FileIdentity before = identity(inBase(name));
    before.changedNs = kTimeNotKept;
    EXPECT_EQ(fs.removeIfSame(base(), fromNative(name), expected), c.expected);
    // The name remains only when the case keeps it and something stood there; for nothing there
    // any more both sides are false.
    EXPECT_EQ(entryExists(inBase(name)), !c.removed && before.exists());
    if (!c.removed && before.exists()) {
      EXPECT_TRUE(sameIdentity(identity(inBase(name)), before));
    }
  }
  expectOutsideUntouched();
}

// Another program keeps exchanging the copy with the user's own file
// (renameat2 with RENAME_EXCHANGE) while the copy is removed: whatever the
// timing, the user's file is never what goes, nor is it left under another
// name. KAVRIN_EXCHANGE_TRIALS sets the number of trials (scripts/exchange-race
// runs many).
TEST_F(RecordedSteps, RemoveIfSameNeverRemovesWhatAnExchangeBroughtIn) {
  const char* asked = std::getenv("KAVRIN_EXCHANGE_TRIALS");
  // The default is 40 trials; a value below 1, or one atoi cannot read and turns into 0, becomes
  // 1.
  const int trials = asked ? std::max(1, std::atoi(asked)) : 40;
  // O_PATH is enough for a folder used only as the base of relative names in renameat2.
  const FileDescriptorGuard folder(::open(inBase("").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(folder.fd, 0);
  int removed = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(trial);
    writeFile(inBase("copy"), "made");
    writeFile(inBase("mine"), "the user's");
    // As a record without status-change times holds it: the exchanges set
    // that time, and the removal must still go ahead when the copy is back.
    FileIdentity expected = identity(inBase("copy"));
    expected.changedNs = kTimeNotKept;

    std::atomic<bool> stop{false};
    std::atomic<int> exchanges{0};
    std::thread exchanger([&] {
      // Swaps copy and mine in one step over and over, counting the swaps that succeed.
      while (!stop.load()) {
        if (::syscall(SYS_renameat2, folder.fd, "copy", folder.fd, "mine", RENAME_EXCHANGE) == 0) ++exchanges;
      }
    });
    while (exchanges.load() < 2) std::this_thread::yield();
    // Changed means the copy was not in place when checked; up to 500 attempts give the removal
    // chances to find it back, and any other answer ends the loop.
    FsError result = FsError::Changed;
    for (int attempt = 0; attempt < 500 && result == FsError::Changed; ++attempt)
      result = fs.removeIfSame(base(), u"copy", expected);
    // The exchanger stops before the folder is listed, so the listing is stable.
    stop = true;
    exchanger.join();

    std::map<std::string, std::string> left;
    for (const DirEntry& entry : fs.list(base()))
      if (entry.name != u"." && entry.name != u"..") left[toNative(entry.name)] = readFile(inBase(toNative(entry.name)));
    const std::size_t usersFiles = static_cast<std::size_t>(
        std::count_if(left.begin(), left.end(), [](const auto& entry) { return entry.second == "the user's"; }));
    // The user's bytes must be in exactly one entry, whatever its name.
    ASSERT_EQ(usersFiles, 1u) << "the user's file was removed";
    if (result == FsError::None) {
      ++removed;
      // On success only mine remains, with the user's bytes: the copy went, not the user's file.
      EXPECT_EQ(left, (std::map<std::string, std::string>{{"mine", "the user's"}}));
    } else {
      EXPECT_EQ(result, FsError::Changed);
      // After giving up, both names are still there and nothing sits under a third name.
      EXPECT_TRUE(left.size() == 2 && left.contains("copy") && left.contains("mine"))
          << "an entry was left under another name";
    }
    // Empties base so the next trial starts fresh.
    for (const auto& [name, bytes] : left) ::unlink(inBase(name).c_str());
  }
  std::printf("exchange race: %d trials, the user's file kept in all, the copy removed in %d\n", trials, removed);
}

// The very file outside, reached through a link on the way: its identity
// matches, and still nothing is removed.
TEST_F(RecordedSteps, RemoveIfSameNeverRemovesThroughALinkOnTheWay) {
  link(dir.native("outside"), "mid");
  // The identity is taken straight from outside, so only the link on the path can stop the
  // removal.
  const FileIdentity kept = identity(dir.native("outside/kept"));
  EXPECT_EQ(fs.removeIfSame(base(), u"mid/kept", kept), FsError::IsLink);
  folder("a");
  link(dir.native("outside"), "a/mid");
  EXPECT_EQ(fs.removeIfSame(base(), u"a/mid/kept", kept), FsError::IsLink);
  // A climb out by .. answers BadName instead.
  EXPECT_EQ(fs.removeIfSame(base(), u"../outside/kept", kept), FsError::BadName);
  expectOutsideUntouched();
}

TEST_F(RecordedSteps, SyncVolumeAnswersForAFolderAndAMissingOne) {
  EXPECT_EQ(fs.syncVolume(base()), FsError::None);
  // A folder that does not exist answers NotFound.
  EXPECT_EQ(fs.syncVolume(base() + u"/missing"), FsError::NotFound);
}

}  // namespace
}  // namespace kavrin
