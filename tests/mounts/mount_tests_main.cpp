// The tests that mount: a mount namespace of their own (mount_namespace.h),
// and HOME and the XDG folders in a fresh folder that GLib takes at once
// (desktop_folders.h).
#include <glib.h>
#include <gtest/gtest.h>

#include "mounts/mount_namespace.h"
#include "platform/desktop_folders.h"

int main(int argc, char** argv) {
  kavrin::testing::MountNamespace::enter();
  const kavrin::testing::DesktopFolders desktop;
  g_get_home_dir();
  g_get_user_data_dir();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
