#pragma once
// How POSIX modes and names map onto the attribute bits of FileSystem.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrin::posix {

// Folder for a folder, nothing for a regular file, system for everything
// else (pipe, socket, device, and a link whose target cannot be reached).
std::uint32_t kindAttributes(mode_t mode);

// Hidden names begin with "."; "." and ".." themselves are not hidden.
bool isHiddenName(std::string_view name);

// Every bit for the entry at the path, following links; a dangling link
// answers for itself (system). kInvalidAttributes when nothing is there.
std::uint32_t pathAttributes(const std::string& path);

}  // namespace kavrin::posix
