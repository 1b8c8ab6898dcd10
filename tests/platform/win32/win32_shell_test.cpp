// The Windows shell services: the known folders, and the recycle bin that
// recycles an entry or leaves it as it was, never deleting it outright.

#include <gtest/gtest.h>

#include "platform/path.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/win32_shell_services.h"
#include "platform/win32/win32_temp_folder.h"

namespace kavrin {
namespace {

using testing::isThere;
using testing::readFile;
using testing::WinTempFolder;
using testing::writeFile;

TEST(Win32Shell, NamesEveryKnownFolderAsAnAbsolutePath) {
  Win32ShellServices shell;
  for (const SpecialFolder folder :
       {SpecialFolder::Desktop, SpecialFolder::Documents, SpecialFolder::Profile, SpecialFolder::Pictures}) {
    const std::optional<Text> path = shell.specialFolder(folder);
    ASSERT_TRUE(path);
    EXPECT_FALSE(pathRoot(*path, kWindowsPaths).empty()) << toUtf8(*path);
  }
}

TEST(Win32Shell, RecyclesAnEntryOrLeavesItWhole) {
  const win32::ComScope com;  // one start of COM for both entries
  WinTempFolder dir;
  Win32ShellServices shell;
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "file");
    const Text path = dir.path(folder ? u"folder" : u"file.txt");
    if (folder) {
      testing::makeFolder(path);
      writeFile(path + u"\\inside", "inside");
    } else {
      writeFile(path, "bytes");
    }
    const TrashOutcome outcome = shell.moveToTrash(path);
    if (outcome.trashed) {
      EXPECT_FALSE(isThere(path));
      continue;
    }
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(readFile(folder ? path + u"\\inside" : path), folder ? "inside" : "bytes");
  }
  // Wine's shell recycles nothing: there only the refusal shows.
  if (isThere(dir.path(u"file.txt"))) GTEST_SKIP() << "this shell's recycle bin takes nothing (Wine's does not)";
}

TEST(Win32Shell, RefusesAMissingEntry) {
  WinTempFolder dir;
  const TrashOutcome outcome = Win32ShellServices().moveToTrash(dir.path(u"none"));
  EXPECT_FALSE(outcome.trashed);
  EXPECT_FALSE(outcome.reason.empty());
}

}  // namespace
}  // namespace kavrin
