// Program entry: refuses to start without a display (in one line, instead of
// the window system's abort), then shows the main window and hands it the
// paths it was started with ("kavrin PATH...", the desktop entry's %F).

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/qt/desktop_file_system.h"
#include "ui/qt/main_window.h"

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The desktop platforms need a display server; others (offscreen, vnc...)
// chosen on purpose do not.
bool displayMissing() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string chosen = platform ? platform : "";
  const bool needsDisplay = chosen.empty() || chosen.rfind("xcb", 0) == 0 || chosen.rfind("wayland", 0) == 0;
  return needsDisplay && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

// The arguments as the bytes they are: QString would turn a name that is
// not UTF-8 into U+FFFD. QApplication has taken out its own options by now.
// A first "--" only ends the options, as usual.
std::vector<kavrin::Text> handedInPaths(int argc, char** argv) {
  std::vector<kavrin::Text> paths;
  for (int i = 1; i < argc; ++i) {
    if (i == 1 && std::string_view(argv[i]) == "--") continue;
    paths.push_back(kavrin::fromNative(argv[i]));
  }
  return paths;
}

// Empty when it cannot be read (removed under us): relative paths are then
// refused with a message.
kavrin::Text workingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? kavrin::Text() : kavrin::fromNative(folder.native());
}

}  // namespace

int main(int argc, char** argv) {
  if (displayMissing()) {
    std::fputs("kavrin: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session\n",
               stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kavrin"));
  QApplication::setDesktopFileName(QStringLiteral("org.kavrin.Kavrin"));
  // Closing is the logic's decision (command 2), not the last window's.
  QApplication::setQuitOnLastWindowClosed(false);
  kavrin::DesktopFileSystem fs;
  kavrin::MainWindow window(fs);
  QObject::connect(&window, &kavrin::MainWindow::finished, &app, [&app](int code) { app.exit(code); });
  window.show();
  const std::vector<kavrin::Text> paths = handedInPaths(argc, argv);
  if (!paths.empty())
    QTimer::singleShot(0, &window, [&window, paths, folder = workingFolder()] {
      window.logic().openHandedIn(paths, folder);
    });
  return app.exec();
}
