// Qt tests run through the real widgets on the offscreen platform, with HOME
// and the XDG folders in a fresh folder that GLib takes at once (see
// desktop_folders.h).
#include <glib.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/desktop_folders.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const kavrin::testing::DesktopFolders desktop;
  g_get_home_dir();
  g_get_user_data_dir();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
