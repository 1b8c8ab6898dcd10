#pragma once
// The mounts a desktop shows the user, by the desktop's own library (GIO's
// list of unix mounts and its rule for which of them to display): user
// media below /media and /run/media/USER and mounts in the home folder, not
// system mounts, bind mounts of the sandbox or anything in a hidden folder.
//
// Only the mount table and the folders above the mount points are read: a
// mount itself is never stat-ed or statfs-ed, since a dead network or FUSE
// mount hangs that call for minutes. So this may run on the window thread.
//
// No Qt here: GLib's headers and Qt's keywords do not mix in one file.

#include <string>
#include <vector>

namespace kavrin::gio {

// Their mount points as bytes, in the table's order, each once; "/" is not
// among them.
std::vector<std::string> shownMountPoints();

}  // namespace kavrin::gio
