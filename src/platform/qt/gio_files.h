#pragma once
// A path's exact bytes handed to the desktop's own library (GIO): the file
// URI other programs read it by, and the freedesktop trash. Names that are
// not UTF-8, or hold "%", "#", line ends or a leading "-", go through as the
// bytes they are.
//
// No Qt here: GLib's headers and Qt's keywords do not mix in one file.

#include <optional>
#include <string>

#include "platform/shell_services.h"
#include "platform/text.h"

namespace kavrin::gio {

// "file:///..." with every byte that needs it percent-escaped; nothing for
// a relative path or one holding a NUL.
std::optional<std::string> fileUri(TextView path);

// Moves the entry (a link as the link itself) into the trash of its volume
// (the user's trash, or the one at the top of another mount), writing its
// ".trashinfo" with the escaped original path and the deletion date. Never
// copies and never deletes: when no trash the user may write is there, the
// entry stays and the reason says so.
TrashOutcome trash(TextView path);

}  // namespace kavrin::gio
