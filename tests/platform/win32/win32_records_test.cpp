// The Win32 record store, settings store and atomic file on the real
// system: a record's life from create to seal, the hold that tells a live
// writer from one that was killed (another process, ended by
// TerminateProcess), the recovery's hold naming its holder; the registry
// store's types and failure rules; whole-file writes that leave the old
// file or the new one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "persistence/project_file.h"
#include "persistence/project_paths.h"
#include "platform/path.h"
#include "platform/win32/win32_atomic_file.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_record_store.h"
#include "platform/win32/win32_settings_store.h"
#include "platform/win32/win32_temp_folder.h"

namespace kavrin {
namespace {

using testing::isThere;
using testing::makeFolder;
using testing::readFile;
using testing::WinTempFolder;
using testing::writeFile;

constexpr const char* kWriterFolder = "KAVRIN_TEST_RECORD_WRITER";

class Win32Records : public ::testing::Test {
 protected:
  std::unique_ptr<RecordFile> create(TextView id) {
    Text error;
    std::unique_ptr<RecordFile> file = store.create(id, error);
    EXPECT_TRUE(file) << toUtf8(error);
    return file;
  }

  WinTempFolder dir;
  Win32RecordStore store{dir.path(u"Kavrin")};
};

TEST_F(Win32Records, ARecordIsOpenAndHeldUntilSealedAndReadMeanwhile) {
  const std::unique_ptr<RecordFile> file = create(u"20261213-180000-1");
  ASSERT_TRUE(file);
  EXPECT_TRUE(store.held(u"20261213-180000-1"));
  EXPECT_TRUE(file->append("first "));
  EXPECT_TRUE(file->append(std::string("sec\0nd", 6)));
  EXPECT_TRUE(file->sync());
  EXPECT_EQ(store.read(u"20261213-180000-1"), std::string("first sec\0nd", 12));
  Text error;
  EXPECT_FALSE(store.reopen(u"20261213-180000-1", error));
  EXPECT_NE(error.find(u"in use"), Text::npos);
  EXPECT_FALSE(store.remove(u"20261213-180000-1"));  // open: never deleted
  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_TRUE(store.list()[0].open);

  EXPECT_TRUE(file->cutTo(5));
  EXPECT_TRUE(file->append("!"));
  EXPECT_TRUE(file->seal());
  EXPECT_FALSE(isThere(dir.path(u"Kavrin\\20261213-180000-1.open")));
  EXPECT_EQ(readFile(dir.path(u"Kavrin\\20261213-180000-1.kvr")), "first!");
  EXPECT_FALSE(store.held(u"20261213-180000-1"));
  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_FALSE(store.list()[0].open);
  EXPECT_FALSE(store.create(u"20261213-180000-1", error));  // an id is made once
  EXPECT_TRUE(store.remove(u"20261213-180000-1"));
  EXPECT_TRUE(store.list().empty());
}

TEST_F(Win32Records, RefusesIdsThatCouldNameAnythingButARecord) {
  for (const TextView id : {u"", u".hidden", u"..\\up", u"a\\b", u"a/b", u"C:x", u"con:stream", u"a b"}) {
    Text error;
    EXPECT_FALSE(store.create(id, error)) << toUtf8(id);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.read(id));
  }
  EXPECT_FALSE(isThere(dir.path(u"up.open")));
}

TEST_F(Win32Records, ADiscardedRecordIsGone) {
  std::unique_ptr<RecordFile> file = create(u"gone");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->discard());
  EXPECT_TRUE(store.list().empty());
}

// Run only as the writer process of the test below: makes a record, writes
// a frame, says so, and waits to be killed.
TEST(Win32RecordWriter, DISABLED_WritesAndWaits) {
  const char* folder = std::getenv(kWriterFolder);
  ASSERT_NE(folder, nullptr);
  Win32RecordStore store(fromUtf8(folder));
  Text error;
  std::unique_ptr<RecordFile> file = store.create(u"killed", error);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->append("torn") && file->sync());
  writeFile(fromUtf8(folder) + u"\\ready", "ready");
  ::Sleep(INFINITE);
}

TEST_F(Win32Records, ARecordAKilledWriterLeftIsFoundOpenAndUnheld) {
  makeFolder(dir.path(u"Kavrin"));
  ::SetEnvironmentVariableW(L"KAVRIN_TEST_RECORD_WRITER", win32::wide(dir.path(u"Kavrin")).c_str());
  std::wstring program(MAX_PATH, L'\0');
  program.resize(::GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
  std::wstring line = L"\"" + program +
                      L"\" --gtest_also_run_disabled_tests --gtest_filter=Win32RecordWriter.DISABLED_WritesAndWaits";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // no handles: its output stays out of this test's
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &child));
  for (int waited = 0; waited < 1000 && !isThere(dir.path(u"Kavrin\\ready")); ++waited) ::Sleep(10);
  ASSERT_TRUE(isThere(dir.path(u"Kavrin\\ready")));
  EXPECT_TRUE(store.held(u"killed"));
  Text error;
  EXPECT_FALSE(store.reopen(u"killed", error));

  ::TerminateProcess(child.hProcess, 9);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);

  ASSERT_EQ(store.list().size(), 1u);
  EXPECT_TRUE(store.list()[0].open);
  EXPECT_FALSE(store.held(u"killed"));
  EXPECT_EQ(store.read(u"killed"), "torn");
  std::unique_ptr<RecordFile> taken = store.reopen(u"killed", error);
  ASSERT_TRUE(taken) << toUtf8(error);
  EXPECT_TRUE(store.held(u"killed"));
  EXPECT_TRUE(taken->append(" closed"));
  EXPECT_TRUE(taken->seal());
  EXPECT_EQ(store.read(u"killed"), "torn closed");
}

TEST_F(Win32Records, ARecoveryHoldNamesItsHolderAndEndsWithIt) {
  Text holder;
  std::unique_ptr<RecordHold> first = store.hold(u"20261213-1", holder);
  ASSERT_TRUE(first) << toUtf8(holder);
  std::unique_ptr<RecordHold> second = store.hold(u"20261213-1", holder);
  EXPECT_FALSE(second);
  EXPECT_EQ(holder, u"process " + fromInt(::GetCurrentProcessId()) + u" (kavrin_windows_service_tests.exe)");
  first.reset();
  EXPECT_FALSE(isThere(dir.path(u"Kavrin\\20261213-1.recovery")));
  EXPECT_TRUE(store.hold(u"20261213-1", holder));
}

class Win32Settings : public ::testing::Test {
 protected:
  void TearDown() override { store.removeKey(); }
  const std::wstring subkey = L"Software\\Kavrin-test-" + std::to_wstring(::GetCurrentProcessId());
  Win32SettingsStore store{win32::fromWide(subkey)};
};

TEST_F(Win32Settings, ValuesKeepTheirTypeAndTheReadersLimits) {
  EXPECT_FALSE(store.openKey());
  EXPECT_FALSE(store.removeKey());
  std::unique_ptr<SettingsKey> key = store.createKey();
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->writeText(u"Format", u"IMG /i \u00e9\U0001F600"));
  EXPECT_TRUE(key->writeNumber(u"Start", 4294967295u));
  EXPECT_TRUE(key->writeText(u"", u"unnamed"));
  EXPECT_TRUE(key->writeText(u"Long", Text(kMaxStoredTextLength + 1, u'x')));
  EXPECT_TRUE(key->writeText(u"Longest", Text(kMaxStoredTextLength, u'x')));

  const std::unique_ptr<SettingsKey> again = store.openKey();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->readText(u"format"), u"IMG /i \u00e9\U0001F600");  // names ignore case
  EXPECT_EQ(again->readNumber(u"Start"), 4294967295u);
  EXPECT_EQ(again->readText(u""), u"unnamed");
  EXPECT_FALSE(again->readNumber(u"Format"));  // a text is not a number
  EXPECT_FALSE(again->readText(u"Start"));     // nor the other way round
  EXPECT_FALSE(again->readText(u"Missing"));
  EXPECT_FALSE(again->readText(u"Long"));
  EXPECT_EQ(again->readText(u"Longest"), Text(kMaxStoredTextLength, u'x'));

  // Strings written by other programs: an expandable one reads, one
  // without its zero or of half a character does not.
  HKEY raw = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_SET_VALUE, &raw), ERROR_SUCCESS);
  const wchar_t expand[] = L"%TEMP%";
  // The system adds a zero left out of the count when one follows the data.
  const wchar_t unended[] = L"%TEMP%X";
  ::RegSetValueExW(raw, L"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand);
  ::RegSetValueExW(raw, L"NoZero", 0, REG_SZ, reinterpret_cast<const BYTE*>(unended), 6 * sizeof(wchar_t));
  ::RegSetValueExW(raw, L"Odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(unended), 13);
  ::RegCloseKey(raw);
  EXPECT_EQ(again->readText(u"Expand"), u"%TEMP%");
  EXPECT_FALSE(again->readText(u"NoZero"));
  EXPECT_FALSE(again->readText(u"Odd"));

  EXPECT_TRUE(again->writeNumber(u"FORMAT", 7));  // the type changes with the value
  EXPECT_EQ(store.openKey()->readNumber(u"Format"), 7u);
  EXPECT_TRUE(store.removeKey());
  EXPECT_FALSE(store.openKey());
}

TEST(Win32AtomicFileTest, WritesNewAndReplacesWholeLeavingNoTemporaryFile) {
  WinTempFolder dir;
  Win32AtomicFile file;
  Win32FileSystem fs;
  EXPECT_TRUE(file.write(dir.path(u"project.kvn"), "first"));
  EXPECT_EQ(readFile(dir.path(u"project.kvn")), "first");
  EXPECT_EQ(fs.attributes(dir.path(u"project.kvn")) & kAttrHidden, 0u);  // not the temporary file's
  // A hidden file is replaced too.
  ASSERT_TRUE(::SetFileAttributesW(win32::wide(dir.path(u"project.kvn")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(file.write(dir.path(u"project.kvn"), "second, longer"));
  EXPECT_EQ(readFile(dir.path(u"project.kvn")), "second, longer");
  {
    const std::unique_ptr<AtomicFile::Stream> dropped = file.begin(dir.path(u"project.kvn"));
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->append("never committed"));
  }
  EXPECT_EQ(readFile(dir.path(u"project.kvn")), "second, longer");
  EXPECT_FALSE(file.write(dir.path(u"none\\project.kvn"), "x"));
  EXPECT_FALSE(file.write(dir.path(u"con.kvn"), "x"));
  EXPECT_EQ(fs.list(dir.path()).size(), 3u);  // ".", ".." and the file
}

// A project in a folder whose name no ANSI code page holds whole is read
// through its wide path.
TEST(Win32ProjectFileTest, IsReadFromAFolderNamedInAnyScript) {
  WinTempFolder dir;
  const Text folder = dir.path(u"Отпуск \u65c5\u884c");
  ASSERT_TRUE(::CreateDirectoryW(win32::wide(folder).c_str(), nullptr));
  writeFile(joinPath(folder, u"project.kvn"), "abcd");
  const std::optional<ProfileBytes> read = readProjectFile(joinPath(folder, u"project.kvn"), 1024);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size, 4u);
}

// A project written on Linux names its rows from "/": on Windows that is no
// root, so such a row is read below the project's folder and fails as gone;
// a drive's path stays as it is.
TEST(Win32ProjectFileTest, ALinuxPathStaysBelowTheProjectsFolder) {
  WinTempFolder dir;
  Win32FileSystem fs;
  const Text row = projectPath(fs, dir.path(), u"/home/a/x.jpg");
  EXPECT_TRUE(row.starts_with(dir.path())) << toUtf8(row);
  EXPECT_FALSE(fs.exists(row));
  EXPECT_EQ(projectPath(fs, dir.path(), u"C:\\photos\\x.jpg"), u"C:\\photos\\x.jpg");
}

}  // namespace
}  // namespace kavrin
