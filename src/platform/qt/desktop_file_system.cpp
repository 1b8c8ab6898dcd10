/*
 * Lists drive roots as "/" followed by the mount points GIO would display, each turned from native
 * bytes into text.
 */
#include "platform/qt/desktop_file_system.h"

#include "platform/qt/gio_mounts.h"

namespace kavrin {

std::vector<Text> DesktopFileSystem::driveRoots() const {
  std::vector<Text> roots{Text(1, u'/')};
  for (const std::string& point : gio::shownMountPoints()) roots.push_back(fromNative(point));
  return roots;
}

}  // namespace kavrin
