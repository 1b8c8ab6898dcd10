#pragma once
// Paths on their way into the system calls.

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace kavrin::posix {

// The path's bytes for a system call, or nothing when the text holds a NUL:
// the call would see only the part before it and act on another entry.
inline std::optional<std::string> nativePath(TextView path) {
  if (path.find(u'\0') != TextView::npos) return std::nullopt;
  return toNative(path);
}

// The last component of a native path, trailing separators ignored ("" for "/").
inline std::string_view lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder part of a native path, its last "/" included; "" for a bare name.
inline std::string folderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace kavrin::posix
