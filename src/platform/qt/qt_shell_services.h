#pragma once
// The shell services on a freedesktop desktop: special folders from the XDG
// user folders, opening through the desktop's default programs, the file
// manager over D-Bus (org.freedesktop.FileManager1), and the freedesktop
// trash through GIO.
//
// Window thread only. Paths reach the desktop as their exact bytes (file
// URIs made by GIO), never through a lossy text conversion. Nothing here
// waits for another process: the file manager is asked asynchronously (see
// file_manager_bus.h).

#include <QDBusConnection>

#include "platform/shell_services.h"

namespace kavrin {

class QtShellServices : public ShellServices {
 public:
  // The bus is where the file manager is looked for.
  explicit QtShellServices(QDBusConnection bus = QDBusConnection::sessionBus());

  std::optional<Text> specialFolder(SpecialFolder folder) override;
  void shellOpen(TextView path) override;
  void showInFileManager(TextView path) override;
  TrashOutcome moveToTrash(TextView path) override;

 private:
  QDBusConnection bus_;
};

}  // namespace kavrin
