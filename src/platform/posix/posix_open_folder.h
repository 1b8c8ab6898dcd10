#pragma once
// OpenFolder over a descriptor of the folder: every step is an *at() call
// relative to it.

#include <memory>

#include "platform/open_folder.h"
#include "platform/posix/posix_fd.h"

namespace kavrin::posix {

std::unique_ptr<OpenFolder> openFolderAt(FileDescriptor folder);

}  // namespace kavrin::posix
