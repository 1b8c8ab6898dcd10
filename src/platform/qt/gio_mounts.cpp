/*
 * Walks GIO's list of unix mount entries and keeps each mount path GIO would display, skipping "/"
 * and any path already kept, then frees the list with every entry.
 */
#include "platform/qt/gio_mounts.h"

#include <gio/gunixmounts.h>

#include <algorithm>

namespace kavrin::gio {

std::vector<std::string> shownMountPoints() {
  GList* mounts = g_unix_mounts_get(nullptr);
  std::vector<std::string> points;
  for (GList* item = mounts; item != nullptr; item = item->next) {
    auto* mount = static_cast<GUnixMountEntry*>(item->data);
    // Copied, since the entry's path goes away when the list is freed below.
    const std::string point = g_unix_mount_get_mount_path(mount);
    if (point != "/" && g_unix_mount_guess_should_display(mount) &&
        std::find(points.begin(), points.end(), point) == points.end())
      points.push_back(point);
  }
  g_list_free_full(mounts, reinterpret_cast<GDestroyNotify>(g_unix_mount_free));
  return points;
}

}  // namespace kavrin::gio
