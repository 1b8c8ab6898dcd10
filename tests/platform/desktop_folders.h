#pragma once
// HOME and the XDG folders at one fresh folder for a whole test program.
// GLib reads them once per process, so the desktop services (the trash, the
// mounts shown in the home folder) keep to this folder for the whole run,
// also while a test points HOME elsewhere for Qt. Made in main(), before
// anything reads them; removed at the end.

#include <filesystem>
#include <string>

#include "platform/posix_temp_folder.h"

namespace kavrin::testing {

class DesktopFolders {
 public:
  DesktopFolders() {
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},        {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_STATE_HOME", "state"}, {"XDG_CACHE_HOME", "cache"},
    };
    for (const auto& [variable, name] : folders) {
      std::filesystem::create_directory(root_.native(name));
      ::setenv(variable, root_.native(name).c_str(), 1);
    }
    dataHome() = root_.native("data");
  }
  DesktopFolders(const DesktopFolders&) = delete;
  DesktopFolders& operator=(const DesktopFolders&) = delete;

  // The data folder of the run: the user's trash is its "Trash".
  static std::string& dataHome() {
    static std::string path;
    return path;
  }

 private:
  TempFolder root_;
};

}  // namespace kavrin::testing
