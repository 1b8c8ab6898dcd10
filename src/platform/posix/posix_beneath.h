#pragma once
// Reaching an entry below a folder without following any symbolic link on
// the way, so that a link planted in a tree (at any depth) cannot send a
// write or a removal outside it.
//
// The base folder is opened as given, links included: it is the folder the
// user chose. Each folder of the relative path is then opened from the one
// before with O_NOFOLLOW, and the caller acts on the last component with
// *at() calls on the folder reached, never following a link there either.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs_error.h"
#include "platform/posix/posix_fd.h"

namespace kavrin::posix {

// A path below a base folder, split into its components.
struct RelativePath {
  std::vector<std::string> folders;  // the folders on the way, outermost first
  std::string name;                  // the entry acted on
};

// The components of relative ("/" between them; empty ones, as in "a//b",
// are dropped), none for "" (the base itself); nothing when one is "." or
// "..".
std::optional<std::vector<std::string>> splitComponents(std::string_view relative);

// The same, split into folders and the entry they lead to. Nothing when
// there is no component or one is "." or "..": such a path could name the
// base itself or leave it.
std::optional<RelativePath> splitRelative(std::string_view relative);

// Opens base, then each of folders below it without following links, and
// answers the last folder reached (an O_PATH descriptor, good for the *at()
// calls). IsLink when one of folders is a symbolic link.
FsError openFolderBeneath(const std::string& base, const std::vector<std::string>& folders, FileDescriptor& out);

// The two steps together: the folder that holds relative's last component,
// and that component. BadName when relative is not a path below base.
FsError openParentBeneath(const std::string& base, std::string_view relative, FileDescriptor& folder,
                          std::string& name);

}  // namespace kavrin::posix
