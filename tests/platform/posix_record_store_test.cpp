// The operation records on real files: their life from create to seal,
// the lock that tells a live writer from a dead one (across processes, a
// SIGKILL included), the folder the environment names, and ids that could
// name anything but a record.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/posix_record_store.h"
#include "browse/scoped_variable.h"
#include "platform/posix_temp_folder.h"

namespace kavrin {
namespace {

using testing::entryExists;
using testing::readFile;
using testing::ScopedVariable;
using testing::TempFolder;
using testing::writeFile;

// Permission bits of the entry itself, because lstat does not follow a link, or 0 when the entry
// cannot be read, so a missing entry fails the comparison instead of aborting the test.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class RecordStore : public ::testing::Test {
 protected:
  // Native path of a record file inside the store's folder, state/Kavrin within dir.
  std::string native(const std::string& name) const { return dir.native("state/Kavrin/" + name); }
  std::unique_ptr<RecordFile> create(const char* id) {
    Text error;
    std::unique_ptr<RecordFile> file = store.create(fromNative(id), error);
    // Either a file or an error, never both: a null file must come with a message, and a file with
    // an empty error.
    EXPECT_TRUE(file) << toNative(error);
    EXPECT_EQ(file == nullptr, !error.empty());
    return file;
  }

  TempFolder dir;
  // The store gets an explicit folder below dir; neither state nor state/Kavrin exists until a
  // create makes them.
  PosixRecordStore store{dir.path("state/Kavrin")};
};

TEST_F(RecordStore, ARecordIsOpenAndHeldUntilSealed) {
  const std::unique_ptr<RecordFile> file = create("20261213-180000-1");
  ASSERT_TRUE(file);
  // Both levels of folder that create makes are private to the owner.
  EXPECT_EQ(modeOf(dir.native("state")), 0700u);
  EXPECT_EQ(modeOf(dir.native("state/Kavrin")), 0700u);
  // While unsealed the record is named id.open; sealing renames it to id.kvr, as the checks after
  // seal show.
  EXPECT_EQ(modeOf(native("20261213-180000-1.open")), 0600u);
  EXPECT_TRUE(store.held(u"20261213-180000-1"));

  EXPECT_TRUE(file->append("first "));
  // An embedded NUL with an explicit length, to show that appended data is kept as raw bytes.
  EXPECT_TRUE(file->append(std::string("sec\0nd", 6)));
  EXPECT_TRUE(file->sync());
  // read works on a record that is still open and returns both appends in order.
  EXPECT_EQ(store.read(u"20261213-180000-1"), std::string("first sec\0nd", 12));
  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_TRUE(store.list()[0].open);

  EXPECT_TRUE(file->seal());
  EXPECT_FALSE(entryExists(native("20261213-180000-1.open")));
  EXPECT_EQ(readFile(native("20261213-180000-1.kvr")), std::string("first sec\0nd", 12));
  EXPECT_FALSE(store.held(u"20261213-180000-1"));
  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_FALSE(store.list()[0].open);
  EXPECT_EQ(store.list()[0].id, u"20261213-180000-1");
}

TEST_F(RecordStore, AnIdIsCreatedOnlyOnce) {
  std::unique_ptr<RecordFile> file = create("a1");
  Text error;
  EXPECT_FALSE(store.create(u"a1", error));
  // The error names the store's folder.
  EXPECT_NE(error.find(u"state/Kavrin"), Text::npos);
  file->append("kept");
  file->seal();
  error.clear();
  // A sealed record also counts as a taken id.
  EXPECT_FALSE(store.create(u"a1", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(store.read(u"a1"), "kept");
}

TEST_F(RecordStore, ARecordLetGoUnsealedIsTakenOverAndAppendedTo) {
  create("r1")->append("begun;");  // destroyed at once: its writer is gone
  // Destroying the RecordFile without sealing releases the hold but leaves the record open.
  EXPECT_FALSE(store.held(u"r1"));
  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_TRUE(store.list()[0].open);

  Text error;
  std::unique_ptr<RecordFile> again = store.reopen(u"r1", error);
  ASSERT_TRUE(again) << toNative(error);
  EXPECT_TRUE(store.held(u"r1"));
  // While one holds it nobody else takes it over.
  Text refused;
  EXPECT_FALSE(store.reopen(u"r1", refused));
  // The refusal gives the reason as in use.
  EXPECT_NE(refused.find(u"in use"), Text::npos);

  EXPECT_TRUE(again->append("finished;"));
  EXPECT_TRUE(again->seal());
  EXPECT_EQ(store.read(u"r1"), "begun;finished;");
  EXPECT_FALSE(store.list()[0].open);

  // A sealed record may be appended to again (an undo of it, say) and stays sealed.
  std::unique_ptr<RecordFile> sealed = store.reopen(u"r1", error);
  ASSERT_TRUE(sealed) << toNative(error);
  EXPECT_TRUE(sealed->append("undone;"));
  EXPECT_TRUE(sealed->seal());
  // The appends go into the .kvr file, and no .open file comes back.
  EXPECT_EQ(readFile(native("r1.kvr")), "begun;finished;undone;");
  EXPECT_FALSE(entryExists(native("r1.open")));

  EXPECT_FALSE(store.reopen(u"missing", error));
  // A missing id answers with the system's message.
  EXPECT_NE(error.find(u"No such file"), Text::npos);
}

TEST_F(RecordStore, ListsRecordsNewestFirstAndNothingElse) {
  // Three records are left open, their RecordFiles dropped at once, and one is sealed empty, so
  // list must cover both suffixes.
  for (const char* id : {"20261213-100000-1", "20261214-090000-1", "20261213-100000-2"}) create(id)->append("x");
  create("20261212-235959-9")->seal();
  // Entries that list must skip: another extension, an empty id, an id with a space, and a suffix
  // after .open.
  writeFile(native("notes.txt"), "");
  writeFile(native(".open"), "");
  writeFile(native("bad id.kvr"), "");
  writeFile(native("x.open.tmp"), "");

  const std::vector<RecordName> names = store.list();
  // The expected order is the ids sorted in descending order as strings.
  const char* expected[] = {"20261214-090000-1", "20261213-100000-2", "20261213-100000-1", "20261212-235959-9"};
  ASSERT_EQ(names.size(), std::size(expected));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(toNative(names[i].id), expected[i]);
  // Only the sealed record is closed, and it sorts last.
  EXPECT_FALSE(names.back().open);
}

TEST_F(RecordStore, RefusesIdsThatAreNotPlainNames) {
  // An empty name, a climb by .., a slash, an absolute path, a leading dot, a space, a non-ASCII
  // letter, an embedded NUL, and 201 characters.
  const Text ids[] = {u"", u"../escaped", u"a/b", u"/tmp/x", u".hidden", u"a b", u"caf\u00e9",
                      Text(u"a\0b", 3), Text(201, u'a')};
  // The file that ../escaped would reach if the id were used as a path; its contents must not
  // change.
  writeFile(dir.native("escaped.open"), "outside");
  for (const Text& id : ids) {
    SCOPED_TRACE(toNative(id));
    Text error;
    EXPECT_FALSE(store.create(id, error));
    EXPECT_NE(error.find(u"not a valid record name"), Text::npos);
    EXPECT_FALSE(store.reopen(id, error));
    EXPECT_FALSE(store.read(id));
    EXPECT_FALSE(store.held(id));
  }
  // No refused id makes the store create even its folder.
  EXPECT_FALSE(entryExists(dir.native("state")));
  EXPECT_EQ(readFile(dir.native("escaped.open")), "outside");
}

TEST_F(RecordStore, SaysWhereAndWhyARecordCannotBeMade) {
  // A file stands where state must be a folder, so creating the path fails; the error is the full
  // sentence with the store folder and the system's reason.
  writeFile(dir.native("state"), "a file where the folder should be");
  Text error;
  EXPECT_FALSE(store.create(u"r1", error));
  EXPECT_EQ(error, u"Cannot write the operation record in " + dir.path("state/Kavrin") + u": Not a directory");
}

// A writer in another process, killed without a chance to clean up: its
// record stays open, and stops being held the moment it dies.
TEST_F(RecordStore, AWriterKilledWithSigkillNoLongerHoldsItsRecord) {
  int ready[2];
  // The pipe lets the parent wait until the child has created, appended and synced, before any
  // check runs.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child uses the store copied by fork, reports y or n, then keeps the record held until it
  // is killed.
  if (child == 0) {
    Text error;
    std::unique_ptr<RecordFile> file = store.create(u"child-1", error);
    const char ok = file && file->append("row 1 done;") && file->sync() ? 'y' : 'n';
    // _exit leaves the child without running the test framework's or atexit cleanup.
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    // pause in a loop, so only the signal ends the child, never a return into the test.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  // Blocks until the child has written its one byte.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');

  // While the child lives the record is held, and reopen is refused.
  EXPECT_TRUE(store.held(u"child-1"));
  Text error;
  EXPECT_FALSE(store.reopen(u"child-1", error));

  ::kill(child, SIGKILL);
  int status = 0;
  // Reaping the child makes sure it is gone before the checks.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));

  // Death alone released the hold: the child never sealed or closed the record.
  EXPECT_FALSE(store.held(u"child-1"));
  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_TRUE(store.list()[0].open);
  // The synced bytes outlive their writer, and the record can then be taken over.
  EXPECT_EQ(store.read(u"child-1"), "row 1 done;");
  EXPECT_TRUE(store.reopen(u"child-1", error)) << toNative(error);
}

TEST(RecordStoreFolder, ComesFromXdgStateHomeOrFallsBackBelowHome) {
  TempFolder dir;
  struct Case {
    std::optional<std::string> state;
    std::optional<std::string> home;
    std::string expected;  // below dir; "" for no folder
  };
  // XDG_STATE_HOME is used only when it is set, non-empty and absolute; otherwise HOME gives
  // home/.local/state. With HOME unset or relative there is no folder, and create fails with HOME
  // in the error.
  const Case cases[] = {
      {dir.native("xdg"), dir.native("home"), "xdg/Kavrin"},
      {std::nullopt, dir.native("home"), "home/.local/state/Kavrin"},
      {"", dir.native("home"), "home/.local/state/Kavrin"},
      {"relative/state", dir.native("home"), "home/.local/state/Kavrin"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "relative-home", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A different id for each case, because the three fallback cases share one folder and a reused
    // id would be refused.
    const Text id = u"r" + fromNative(std::to_string(n++));
    const ScopedVariable state("XDG_STATE_HOME", c.state);
    const ScopedVariable home("HOME", c.home);
    // Default-constructed, so the folder comes from the variables set just before.
    PosixRecordStore store;
    EXPECT_EQ(store.folder(), c.expected.empty() ? Text() : dir.path(c.expected));
    Text error;
    EXPECT_EQ(store.create(id, error) != nullptr, !c.expected.empty()) << toNative(error);
    if (c.expected.empty()) {
      EXPECT_NE(error.find(u"HOME"), Text::npos);
    }
  }
  // The fallback also made home/.local, private to the owner.
  EXPECT_EQ(modeOf(dir.native("home/.local")), 0700u);
  EXPECT_EQ(modeOf(dir.native("home/.local/state/Kavrin")), 0700u);
  // r3 comes from the fourth case, the relative XDG_STATE_HOME, which landed below HOME.
  EXPECT_TRUE(entryExists(dir.native("home/.local/state/Kavrin/r3.open")));
}

}  // namespace
}  // namespace kavrin
