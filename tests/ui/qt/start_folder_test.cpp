// The folder the window opens in when no stored folder is there: the user's
// pictures, else the home folder, never the folder the program lies in.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>

#include "browse/scoped_variable.h"
#include "persistence/stored_defaults.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_settings_store.h"
#include "platform/posix_temp_folder.h"
#include "ui/control_numbers.h"
#include "ui/qt/main_window.h"

namespace kavrin {
namespace {

using testing::ScopedVariable;
using testing::TempFolder;

struct StartCase {
  const char* what;
  const char* made;            // a folder in the home folder, or ""
  const char* picturesSetTo;   // the user folders' pictures entry, or ""
  const char* stored;          // the stored current folder, or "" for none
  const char* expected;        // in the home folder; "" is the home folder itself
};

constexpr StartCase kCases[] = {
    {"first start", "Pictures", "", "", "Pictures"},
    {"first start without pictures", "", "", "", ""},
    {"pictures named elsewhere", "Photos", "$HOME/Photos", "", "Photos"},
    {"the named pictures are gone", "Pictures", "$HOME/Photos", "", ""},
    {"stored folder gone", "Pictures", "", "gone", "Pictures"},
    {"stored folder there", "Pictures", "", "Pictures/2024", "Pictures/2024"},
};

TEST(StartFolderTest, OpensThePicturesOrTheHomeFolderWhenNoStoredFolderIsThere) {
  for (const StartCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const TempFolder home;
    const ScopedVariable homeVariable{"HOME", home.native()};
    const ScopedVariable configVariable{"XDG_CONFIG_HOME", home.native("config")};
    std::filesystem::create_directories(home.native("config"));
    if (*c.made) std::filesystem::create_directories(home.native(c.made));
    if (*c.picturesSetTo)
      std::ofstream(home.native("config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"" << c.picturesSetTo << "\"\n";
    if (*c.stored) {
      if (std::string(c.stored) != "gone") std::filesystem::create_directories(home.native(c.stored));
      StoredSettings values;
      resetToFactory(values);
      values.CurrentPath = home.path(c.stored);
      PosixSettingsStore store;
      ASSERT_TRUE(writeStoredSettings(store, values));
    }

    PosixFileSystem fs;
    MainWindow window(fs);
    const std::string expected = *c.expected ? home.native(c.expected) : home.native();
    EXPECT_EQ(toUtf8(window.logic().currentPath), expected);
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.dialog().control(kCurrentPathEdit))->text().toStdString(), expected);
  }
}

}  // namespace
}  // namespace kavrin
