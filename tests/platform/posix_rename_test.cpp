#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_rename.h"
#include "browse/scoped_variable.h"
#include "platform/left_claim.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::leaveClaim;
using testing::readFile;
using testing::ScopedVariable;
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

// A folder to rename in, and a state folder of the test's own for the locks
// of the moves by claim.
class RenameTest : public ::testing::Test {
 protected:
  RenameTest() { ::mkdir(state.native("Kavrin").c_str(), 0700); }
  TempFolder dir;
  TempFolder state;
  ScopedVariable stateHome{"XDG_STATE_HOME", state.native()};
};

using RenameCall = bool (*)(const std::string& from, const std::string& to);

bool renameThroughService(const std::string& from, const std::string& to) {
  PosixFileSystem fs;
  return fs.rename(fromNative(from), fromNative(to));
}

bool renameByClaim(const std::string& from, const std::string& to) {
  return posix::renameByClaimAt(AT_FDCWD, from, AT_FDCWD, to) == 0;
}

struct RenamePath {
  const char* name;
  RenameCall call;
};

void PrintTo(const RenamePath& path, std::ostream* out) { *out << path.name; }

class RenameNeverReplaces : public RenameTest, public ::testing::WithParamInterface<RenamePath> {
 protected:
  bool rename(const std::string& from, const std::string& to) {
    return GetParam().call(dir.native(from), dir.native(to));
  }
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
                                           RenamePath{"WithoutFlag", &posix::renameWithoutFlag},
                                           RenamePath{"ByClaim", &renameByClaim}),
                         [](const auto& test) { return std::string(test.param.name); });

class RenameWithoutFlag : public RenameNeverReplaces {};

// On a case-insensitive volume the new name "IMG.jpg" answers with the
// source "img.jpg" itself. A second path to the same entry stands in for
// that here: the rename may go ahead, and the entry is still there.
TEST_P(RenameWithoutFlag, LetsTheSourceItselfAnswerToTheNewName) {
  make(dir, "sub", Kind::kFolder, "folder");
  make(dir, "sub/img.jpg", Kind::kFile, "picture");
  EXPECT_TRUE(rename("sub/img.jpg", "sub/../sub/img.jpg"));
  EXPECT_TRUE(rename("sub", "./sub"));
  EXPECT_EQ(fingerprint(dir.native("sub/img.jpg")), "file:picture");
}

// Two hard links are one file but two entries: the second name is taken.
TEST_P(RenameWithoutFlag, RefusesAnotherLinkOfTheSameFile) {
  make(dir, "first", Kind::kFile, "shared");
  ASSERT_EQ(::link(dir.native("first").c_str(), dir.native("second").c_str()), 0);
  EXPECT_FALSE(rename("first", "second"));
  EXPECT_EQ(fingerprint(dir.native("first")), "file:shared");
  EXPECT_EQ(fingerprint(dir.native("second")), "file:shared");
}

INSTANTIATE_TEST_SUITE_P(Paths, RenameWithoutFlag,
                         ::testing::Values(RenamePath{"WithLink", &posix::renameWithoutFlag},
                                           RenamePath{"ByClaim", &renameByClaim}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the move by claim, with another program acting between its steps ----

// What the other program does, and where: put there by a test, done by the
// pause (a plain function, so it reads them from here).
enum class Act {
  kNothing,
  kCreateFile,     // makes a file of its own at the name, exclusively
  kCreateClaim,    // makes an empty file there, as another Kavrin's claim
  kRenameOver,     // renames a file (or for a folder claim, a folder) of its own onto the name
  kDeleteAndMake,  // deletes what stands at the name and makes a file of its own there
  kWriteInto,      // opens the name without O_EXCL and writes into it
  kTakeSource,     // renames the source away
};

struct Interference {
  posix::ClaimPoint point = posix::ClaimPoint::kNameFree;
  Act act = Act::kNothing;
  std::string folder;  // the test's folder, for the other program's own entries
  std::string source;
  int done = 0;
};
Interference interference;

void interfere(posix::ClaimPoint point, int toFolder, const std::string& to) {
  if (point != interference.point || interference.done++ > 0) return;
  const std::string theirs = interference.folder + "/theirs";
  struct stat st {};
  const bool folderClaim = ::fstatat(toFolder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  switch (interference.act) {
    case Act::kNothing: break;
    case Act::kCreateFile:
    case Act::kCreateClaim: {
      const int fd = ::openat(toFolder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (interference.act == Act::kCreateFile) {
        ASSERT_EQ(::write(fd, "theirs", 6), 6);
      }
      ::close(fd);
      break;
    }
    case Act::kRenameOver:
      if (folderClaim) {
        ASSERT_EQ(::mkdir(theirs.c_str(), 0777), 0);
        writeFile(theirs + "/inside", "theirs");
      } else {
        writeFile(theirs, "theirs");
      }
      ASSERT_EQ(::renameat(AT_FDCWD, theirs.c_str(), toFolder, to.c_str()), 0) << std::strerror(errno);
      break;
    case Act::kDeleteAndMake:
      ASSERT_EQ(::unlinkat(toFolder, to.c_str(), folderClaim ? AT_REMOVEDIR : 0), 0);
      writeFile(theirs, "theirs");
      ASSERT_EQ(::renameat(AT_FDCWD, theirs.c_str(), toFolder, to.c_str()), 0);
      break;
    case Act::kWriteInto: {
      const int fd = ::openat(toFolder, to.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_EQ(::write(fd, "theirs", 6), 6);
      ::close(fd);
      break;
    }
    case Act::kTakeSource:
      ASSERT_EQ(::rename(interference.source.c_str(), (interference.folder + "/away").c_str()), 0);
      break;
  }
}

class MoveByClaim : public RenameTest {
 protected:
  MoveByClaim() { posix::setClaimPauseForTests(&interfere); }
  ~MoveByClaim() override { posix::setClaimPauseForTests(nullptr); }
};

// Whatever the other program does, nothing of its own is replaced or
// removed: the move goes ahead only onto its own claim, and the claim goes
// again after a failure while it is still the move's.
TEST_F(MoveByClaim, NeverTakesWhatAnotherProgramPutAtTheName) {
  using posix::ClaimPoint;
  struct Case {
    const char* name;
    Kind source;
    ClaimPoint point;
    Act act;
    int error;           // the move's answer
    const char* target;  // fingerprint of the new name afterwards
    bool sourceStays;
  };
  const Case cases[] = {
      {"Undisturbed", Kind::kFile, ClaimPoint::kClaimed, Act::kNothing, 0, "file:source", false},
      {"UndisturbedFolder", Kind::kFolder, ClaimPoint::kClaimed, Act::kNothing, 0, "folder:source", false},
      {"UndisturbedLink", Kind::kDanglingLink, ClaimPoint::kClaimed, Act::kNothing, 0, "link:missing-source", false},
      // A target arriving between the look at the name and the move.
      {"FileArrivesBeforeTheClaim", Kind::kFile, ClaimPoint::kNameFree, Act::kCreateFile, EEXIST, "file:theirs", true},
      {"FileArrivesBeforeAFolderClaim", Kind::kFolder, ClaimPoint::kNameFree, Act::kCreateFile, EEXIST,
       "file:theirs", true},
      // The name claimed by someone else (another Kavrin's claim).
      {"ClaimOfAnother", Kind::kFile, ClaimPoint::kNameFree, Act::kCreateClaim, EEXIST, "file:", true},
      {"ClaimOfAnotherBeforeAFolder", Kind::kFolder, ClaimPoint::kNameFree, Act::kCreateClaim, EEXIST, "file:", true},
      // The claim replaced, or deleted and a file made, before the move.
      {"ClaimRenamedOver", Kind::kFile, ClaimPoint::kClaimed, Act::kRenameOver, EEXIST, "file:theirs", true},
      {"FolderClaimRenamedOver", Kind::kFolder, ClaimPoint::kClaimed, Act::kRenameOver, EEXIST, "folder:theirs",
       true},
      {"ClaimDeletedAndRemade", Kind::kFile, ClaimPoint::kClaimed, Act::kDeleteAndMake, EEXIST, "file:theirs", true},
      {"FolderClaimDeletedAndRemade", Kind::kFolder, ClaimPoint::kClaimed, Act::kDeleteAndMake, EEXIST,
       "file:theirs", true},
      // Written into by a program that opened the name without O_EXCL.
      {"ClaimWrittenInto", Kind::kFile, ClaimPoint::kClaimed, Act::kWriteInto, EEXIST, "file:theirs", true},
      // The move fails: the claim, still ours, goes again.
      {"SourceGoneAfterTheClaim", Kind::kFile, ClaimPoint::kClaimed, Act::kTakeSource, ENOENT, "nothing", false},
      {"SourceFolderGoneAfterTheClaim", Kind::kFolder, ClaimPoint::kClaimed, Act::kTakeSource, ENOENT, "nothing",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    make(folder, "from", c.source, "source");
    const std::string before = fingerprint(folder.native("from"));
    interference = {c.point, c.act, folder.native(), folder.native("from"), 0};

    EXPECT_EQ(posix::renameByClaimAt(AT_FDCWD, folder.native("from"), AT_FDCWD, folder.native("to")), c.error);
    EXPECT_EQ(interference.done, 1);
    EXPECT_EQ(fingerprint(folder.native("to")), c.target);
    EXPECT_EQ(fingerprint(folder.native("from")), c.sourceStays ? before : "nothing");
    if (c.act == Act::kTakeSource) {
      EXPECT_EQ(fingerprint(folder.native("away")), before);
    }
  }
}

// The same moves through open folders, as the operations make them.
TEST_F(MoveByClaim, WorksOnNamesInOpenFolders) {
  make(dir, "a", Kind::kFolder, "a");
  make(dir, "b", Kind::kFolder, "b");
  make(dir, "a/file", Kind::kFile, "moved");
  const int a = ::open(dir.native("a").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int b = ::open(dir.native("b").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(posix::renameByClaimAt(a, "file", b, "inside"), EEXIST);
  EXPECT_EQ(posix::renameByClaimAt(a, "file", b, "new"), 0);
  ::close(a);
  ::close(b);
  EXPECT_EQ(fingerprint(dir.native("b/new")), "file:moved");
  EXPECT_EQ(fingerprint(dir.native("b/inside")), "file:b");
}

// ---- a claim left by a move killed before its rename ----

// The next move onto the name takes such a claim away (an empty entry of
// the claims' own time whose lock nobody holds) and goes on; anything else
// at the name stays, that claim too once something was put into it.
TEST_F(RenameTest, AClaimLeftByAKilledMoveIsTakenAwayByTheNextMove) {
  struct Case {
    const char* name;
    Kind source;
    void (*after)(const std::string& claim);  // done to the left claim before the next move
    int error;
    const char* target;  // fingerprint of the new name afterwards ("" for the source's)
  };
  const Case cases[] = {
      {"File", Kind::kFile, nullptr, 0, ""},
      {"Folder", Kind::kFolder, nullptr, 0, ""},
      {"Link", Kind::kDanglingLink, nullptr, 0, ""},
      {"WrittenInto", Kind::kFile, [](const std::string& claim) { writeFile(claim, "theirs"); }, EEXIST,
       "file:theirs"},
      {"TouchedSince", Kind::kFile,
       [](const std::string& claim) { ASSERT_EQ(::utimensat(AT_FDCWD, claim.c_str(), nullptr, 0), 0); }, EEXIST,
       "file:"},
      {"FolderFilled", Kind::kFolder, [](const std::string& claim) { writeFile(claim + "/inside", "theirs"); },
       EEXIST, "folder:theirs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    make(folder, "from", c.source, "source");
    const std::string before = fingerprint(folder.native("from"));
    leaveClaim(posix::renameByClaimAt, folder.native("from"), folder.native("to"));
    ASSERT_EQ(fingerprint(folder.native("from")), before);
    ASSERT_NE(fingerprint(folder.native("to")), "nothing");
    if (c.after) c.after(folder.native("to"));

    EXPECT_EQ(posix::renameByClaimAt(AT_FDCWD, folder.native("from"), AT_FDCWD, folder.native("to")), c.error);
    EXPECT_EQ(fingerprint(folder.native("to")), *c.target ? c.target : before);
    EXPECT_EQ(fingerprint(folder.native("from")), c.error ? before : "nothing");
  }
}

// A claim under way (its maker holds its lock) is never taken for a left
// one, by a move of another state folder's Kavrin either.
TEST_F(RenameTest, AClaimUnderWayStaysTaken) {
  make(dir, "first", Kind::kFile, "first");
  make(dir, "second", Kind::kFile, "second");
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  static int goOn = -1;
  static int claimed = -1;
  goOn = toChild[0];
  claimed = fromChild[1];
  const pid_t pid = ::fork();
  if (pid == 0) {
    posix::setClaimPauseForTests([](posix::ClaimPoint point, int, const std::string&) {
      if (point != posix::ClaimPoint::kClaimed) return;
      char byte = 0;
      if (::write(claimed, &byte, 1) != 1 || ::read(goOn, &byte, 1) != 1) ::_exit(2);
    });
    ::_exit(posix::renameByClaimAt(AT_FDCWD, dir.native("first"), AT_FDCWD, dir.native("to")));
  }
  char byte = 0;
  ASSERT_EQ(::read(fromChild[0], &byte, 1), 1);
  {
    const TempFolder otherState;
    ::mkdir(otherState.native("Kavrin").c_str(), 0700);
    const ScopedVariable other("XDG_STATE_HOME", otherState.native());
    EXPECT_EQ(posix::renameByClaimAt(AT_FDCWD, dir.native("second"), AT_FDCWD, dir.native("to")), EEXIST);
  }
  ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fingerprint(dir.native("to")), "file:first");
  EXPECT_EQ(fingerprint(dir.native("second")), "file:second");
  for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

// Where the flag works no claim is ever made, and its own check answers for
// whatever stands at the name.
TEST_F(RenameTest, ALeftClaimIsLookedForOnlyWhereTheFlagIsRefused) {
  make(dir, "from", Kind::kFile, "source");
  leaveClaim(posix::renameByClaimAt, dir.native("from"), dir.native("to"));
  EXPECT_EQ(posix::renameNoReplaceAt(AT_FDCWD, dir.native("from"), AT_FDCWD, dir.native("to")), EEXIST);
  EXPECT_EQ(fingerprint(dir.native("to")), "file:");
  EXPECT_EQ(fingerprint(dir.native("from")), "file:source");
}

// ---- the lock Kavrin processes share ----

TEST_F(RenameTest, TheLockOfAVolumeIsAFileInTheStateFolder) {
  EXPECT_EQ(posix::moveLockPath(0x2a), state.native() + "/Kavrin/locks/volume-2a.lock");
  const ScopedVariable noState("XDG_STATE_HOME", std::nullopt);
  const ScopedVariable home("HOME", dir.native());
  EXPECT_EQ(posix::moveLockPath(0x700), dir.native() + "/.local/state/Kavrin/locks/volume-700.lock");
  const ScopedVariable noHome("HOME", std::nullopt);
  EXPECT_EQ(posix::moveLockPath(0x700), std::nullopt);
}

// A move by claim waits while another Kavrin process holds the volume's
// lock, and goes ahead once it lets go.
TEST_F(RenameTest, AMoveByClaimWaitsForTheVolumesLock) {
  make(dir, "from", Kind::kFile, "source");
  struct stat st {};
  ASSERT_EQ(::stat(dir.native().c_str(), &st), 0);
  const std::optional<std::string> lockPath = posix::moveLockPath(st.st_dev);
  ASSERT_TRUE(lockPath);
  // The first move makes the lock's folder and file.
  make(dir, "first", Kind::kFile, "first");
  ASSERT_EQ(posix::renameByClaimAt(AT_FDCWD, dir.native("first"), AT_FDCWD, dir.native("first.new")), 0);
  struct stat lockFolder {};
  ASSERT_EQ(::stat(state.native("Kavrin/locks").c_str(), &lockFolder), 0);
  EXPECT_EQ(lockFolder.st_mode & 0777, 0700u);
  const int held = ::open(lockPath->c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0) << *lockPath;
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  std::atomic<int> answer{-1};
  std::thread mover([&] { answer = posix::renameByClaimAt(AT_FDCWD, dir.native("from"), AT_FDCWD, dir.native("to")); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(fingerprint(dir.native("from")), "file:source");
  EXPECT_EQ(fingerprint(dir.native("to")), "nothing");  // not even claimed
  ::close(held);
  mover.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(fingerprint(dir.native("to")), "file:source");
}

// Without a state folder there is no lock to share (none is made: the
// first record makes the folder); the claim still holds.
TEST_F(RenameTest, AMoveByClaimGoesOnWithoutAStateFolder) {
  const TempFolder empty;
  const ScopedVariable noState("XDG_STATE_HOME", empty.native());
  make(dir, "from", Kind::kFile, "source");
  make(dir, "taken", Kind::kFile, "taken");
  EXPECT_EQ(posix::renameByClaimAt(AT_FDCWD, dir.native("from"), AT_FDCWD, dir.native("taken")), EEXIST);
  EXPECT_EQ(posix::renameByClaimAt(AT_FDCWD, dir.native("from"), AT_FDCWD, dir.native("to")), 0);
  EXPECT_EQ(fingerprint(dir.native("to")), "file:source");
  EXPECT_EQ(fingerprint(dir.native("taken")), "file:taken");
  EXPECT_FALSE(entryExists(empty.native("Kavrin")));
  const ScopedVariable noHome("HOME", std::nullopt);
  const ScopedVariable unset("XDG_STATE_HOME", std::nullopt);
  EXPECT_EQ(posix::renameByClaimAt(AT_FDCWD, dir.native("to"), AT_FDCWD, dir.native("again")), 0);
  EXPECT_EQ(fingerprint(dir.native("again")), "file:source");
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
