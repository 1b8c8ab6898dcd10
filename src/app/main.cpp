// Program entry: refuses to start without a display (in one line, instead of
// the window system's abort), then shows the main window.

#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>

#include "indexlist/index_list.h"
#include "ui/qt/index_list_model.h"
#include "ui/qt/index_list_view.h"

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
  kavrin::IndexList list;
  kavrin::IndexListModel model(list);

  QMainWindow window;
  window.setWindowTitle("Kavrin");
  window.setCentralWidget(new kavrin::IndexListView(model));
  window.resize(760, 420);
  window.show();
  return app.exec();
}
