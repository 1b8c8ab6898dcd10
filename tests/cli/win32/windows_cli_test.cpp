// kavrin-cli.exe run as a program on a Windows volume: it renames 40 files
// in the order given, never replaces a file, refuses a device name, renames
// a file to another case of its name, keeps its record under the user's
// local application data, and its undo puts every file back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_known_folders.h"
#include "platform/win32/win32_temp_folder.h"

namespace kavrin {
namespace {

using testing::isThere;
using testing::readFile;
using testing::WinTempFolder;
using testing::writeFile;

struct CliRun {
  DWORD status = 0xFFFFFFFF;
  std::string output;  // standard output and error together
};

std::wstring programBeside(const wchar_t* name) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  return self.substr(0, self.find_last_of(L'\\') + 1) + name;
}

// The program with these arguments, each quoted (none ends in "\"), its
// output caught in a file of the scratch folder; run in workingFolder when
// one is given.
CliRun runCli(const WinTempFolder& scratch, const std::vector<Text>& arguments, const Text& workingFolder = Text()) {
  const std::wstring program = programBeside(L"kavrin-cli.exe");
  std::wstring line = L"\"" + program + L"\"";
  for (const Text& argument : arguments) line += L" \"" + win32::wide(argument) + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::wstring outputPath = win32::wide(scratch.path(u"output.txt"));
  const HANDLE output = ::CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION child{};
  CliRun run;
  const std::wstring working = win32::wide(workingFolder);
  if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       working.empty() ? nullptr : working.c_str(), &startup, &child)) {
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::GetExitCodeProcess(child.hProcess, &run.status);
    ::CloseHandle(child.hProcess);
    ::CloseHandle(child.hThread);
  }
  ::CloseHandle(output);
  run.output = readFile(scratch.path(u"output.txt"));
  return run;
}

// The names in the folder, as the folder spells them.
std::vector<Text> namesIn(TextView folder) {
  std::vector<Text> names;
  Win32FileSystem().forEachEntry(folder, [&](const DirEntry& entry) {
    if (entry.name != u"." && entry.name != u"..") names.push_back(entry.name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

Text twoDigits(int n) { return (n < 10 ? u"0" : u"") + fromInt(n); }

class WindowsCli : public ::testing::Test {
 protected:
  WinTempFolder scratch;  // the program's output
  WinTempFolder dir;      // the files it renames
};

TEST_F(WindowsCli, RenamesInListOrderRefusesWhatWindowsCannotTakeAndUndoesIt) {
  const std::optional<Text> local = win32::knownFolder(win32::KnownFolder::LocalAppData);
  ASSERT_TRUE(local);
  const Text records = joinPath(*local, u"Kavrin");
  const std::size_t recordsBefore = isThere(records) ? namesIn(records).size() : 0;

  // A change of case alone, and its undo.
  writeFile(dir.path(u"a1.txt"), "a1");
  CliRun run = runCli(scratch, {u"rename", u"--format", u"A/i", u"--no-auto", dir.path(u"a1.txt")});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(namesIn(dir.path()), std::vector<Text>{u"A1.txt"});
  run = runCli(scratch, {u"undo"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(namesIn(dir.path()), std::vector<Text>{u"a1.txt"});
  ::DeleteFileW(win32::wide(dir.path(u"a1.txt")).c_str());

  // 40 files, given from the last to the first.
  std::vector<Text> arguments{u"rename", u"--format", u"IMG/i"};
  for (int n = 40; n >= 1; --n) {
    writeFile(dir.path(u"f" + twoDigits(n) + u".txt"), "f" + toUtf8(twoDigits(n)));
    arguments.push_back(dir.path(u"f" + twoDigits(n) + u".txt"));
  }
  const std::vector<Text> recordsBeforeRename = isThere(records) ? namesIn(records) : std::vector<Text>();
  run = runCli(scratch, arguments);
  EXPECT_EQ(run.status, 0u) << run.output;
  std::vector<Text> renameRecords;
  for (const Text& name : namesIn(records))
    if (std::find(recordsBeforeRename.begin(), recordsBeforeRename.end(), name) == recordsBeforeRename.end())
      renameRecords.push_back(name);
  ASSERT_EQ(renameRecords.size(), 1u);
  ASSERT_TRUE(renameRecords[0].ends_with(u".kvr"));
  const Text renameId = renameRecords[0].substr(0, renameRecords[0].size() - 4);
  for (int n = 1; n <= 40; ++n)
    EXPECT_EQ(readFile(dir.path(u"IMG" + twoDigits(n) + u".txt")), "f" + toUtf8(twoDigits(41 - n))) << n;
  EXPECT_EQ(namesIn(dir.path()).size(), 40u);

  // A name that is taken is not replaced, even when told to go on.
  writeFile(dir.path(u"new.txt"), "new");
  run = runCli(scratch, {u"rename", u"--yes", u"--format", u"IMG0/i", u"--start", u"2", dir.path(u"new.txt")});
  EXPECT_EQ(run.status, 1u) << run.output;
  EXPECT_EQ(readFile(dir.path(u"IMG02.txt")), "f39");
  EXPECT_EQ(readFile(dir.path(u"new.txt")), "new");

  // "CON" is the console: refused by the test pass, and by the rename
  // when told to go on.
  const std::vector<Text> con{u"rename", u"--format", u"CO/i", u"--letters", u"--start", u"N", u"--no-auto",
                              dir.path(u"new.txt")};
  run = runCli(scratch, con);
  EXPECT_EQ(run.status, 1u) << run.output;
  EXPECT_NE(run.output.find("CON.txt   Error: Reserved name on this volume: 'CON'"), std::string::npos) << run.output;
  std::vector<Text> conAnyway = con;
  conAnyway.insert(conAnyway.begin() + 1, u"--yes");
  run = runCli(scratch, conAnyway);
  EXPECT_EQ(run.status, 1u) << run.output;
  EXPECT_NE(run.output.find("new.txt -> CON.txt: Error: Not renamed"), std::string::npos) << run.output;
  EXPECT_EQ(readFile(dir.path(u"new.txt")), "new");
  ::DeleteFileW(win32::wide(dir.path(u"new.txt")).c_str());

  // Every operation left its record under the local application data.
  ASSERT_TRUE(isThere(records));
  EXPECT_GE(namesIn(records).size(), recordsBefore + 3);

  // The 40 files' operation, undone after the refused ones.
  run = runCli(scratch, {u"undo", u"--record", renameId});
  EXPECT_EQ(run.status, 0u) << run.output;
  for (int n = 1; n <= 40; ++n) EXPECT_EQ(readFile(dir.path(u"f" + twoDigits(n) + u".txt")), "f" + toUtf8(twoDigits(n)));
  EXPECT_EQ(namesIn(dir.path()).size(), 40u);
}

TEST_F(WindowsCli, TakesARelativePathAgainstTheWorkingFolderOnItsDrive) {
  writeFile(dir.path(u"b.txt"), "b");
  CliRun run = runCli(scratch, {u"rename", u"--format", u"B/i", u"--no-auto", u"b.txt"}, dir.path());
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(namesIn(dir.path()), std::vector<Text>{u"B1.txt"});
  // Up and down again, with either separator.
  const Text roundabout = u"..\\" + fileName(dir.path()) + u"/.\\B1.txt";
  run = runCli(scratch, {u"rename", u"--format", u"C/i", u"--no-auto", roundabout}, dir.path());
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_EQ(namesIn(dir.path()), std::vector<Text>{u"C1.txt"});
}

// A name no code page holds whole reaches the program as it is (wmain's
// UTF-16 arguments) and leaves it as UTF-8 when the output is redirected.
TEST_F(WindowsCli, TakesAnyNameAndWritesItAsUtf8WhenRedirected) {
  const Text name = u"\u00e9t\u00e9 \u0416 \U0001F600.txt";
  writeFile(dir.path(name), "x");
  const CliRun run = runCli(scratch, {u"preview", u"--format", u"/n/i", dir.path(name)});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_NE(run.output.find(toUtf8(name)), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\r'), std::string::npos);  // lines end as on Linux
}

}  // namespace
}  // namespace kavrin
