// Program entry: refuses to start without a display (in one line, instead of
// the window system's abort), then shows the main window.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/posix_file_system.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (displayMissing()) {
    std::fputs("kavrin: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session\n",
               stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kavrin"));
  QApplication::setDesktopFileName(QStringLiteral("kavrin"));
  // Closing is the logic's decision (command 2), not the last window's.
  QApplication::setQuitOnLastWindowClosed(false);
  kavrin::PosixFileSystem fs;
  kavrin::MainWindow window(fs);
  QObject::connect(&window, &kavrin::MainWindow::finished, &app, [&app](int code) { app.exit(code); });
  window.show();
  return app.exec();
}
