#pragma once
// A fresh folder for one Windows test, in the user's temporary folder,
// removed afterwards with everything in it (read-only entries included),
// and small helpers to build and inspect what the tests need.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "platform/win32/win32_text.h"

namespace kavrin::testing {

class WinTempFolder {
 public:
  WinTempFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 16 && folder_.empty(); ++attempt) {
      const std::filesystem::path candidate = base / (L"kavrin-fs-" + std::to_wstring(random()));
      if (::CreateDirectoryW(candidate.c_str(), nullptr)) folder_ = candidate.wstring();
    }
    if (folder_.empty()) throw std::runtime_error("no temporary folder");
  }
  WinTempFolder(const WinTempFolder&) = delete;
  WinTempFolder& operator=(const WinTempFolder&) = delete;
  ~WinTempFolder() {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(folder_, error);
  }

  Text path() const { return win32::fromWide(folder_); }
  Text path(TextView relative) const { return path() + u"\\" + Text(relative); }

 private:
  std::wstring folder_;
};

inline void writeFile(TextView path, std::string_view bytes) {
  std::ofstream out(std::filesystem::path(win32::wide(path)), std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + toUtf8(path));
}

// The file's bytes; "<missing>" when it cannot be read.
inline std::string readFile(TextView path) {
  std::ifstream in(std::filesystem::path(win32::wide(path)), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void makeFolder(TextView path) {
  if (!::CreateDirectoryW(win32::wide(path).c_str(), nullptr)) throw std::runtime_error("cannot make a folder");
}

inline bool isThere(TextView path) {
  return ::GetFileAttributesW(win32::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A symbolic link (a folder's when folder); false where the system makes
// none (Wine does not, and Windows asks for a right or developer mode).
inline bool makeLink(TextView link, TextView target, bool folder) {
  const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!::CreateSymbolicLinkW(win32::wide(link).c_str(), win32::wide(target).c_str(), flags)) return false;
  const DWORD attributes = ::GetFileAttributesW(win32::wide(link).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace kavrin::testing
