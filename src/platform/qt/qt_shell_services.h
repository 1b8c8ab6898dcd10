#pragma once
// The shell services on a freedesktop desktop: special folders from the XDG
// user folders, opening through the desktop's default programs, the file
// manager over D-Bus (org.freedesktop.FileManager1), and the freedesktop
// trash.
//
// Window thread only; nothing here waits for another process: the file
// manager is asked asynchronously and, when it refuses or does not answer in
// time, the entry's folder is opened instead.

#include <QDBusConnection>

#include "platform/file_system.h"
#include "platform/shell_services.h"

namespace kavrin {

class QtShellServices : public ShellServices {
 public:
  // How long the file manager may take to answer before its folder is
  // opened instead.
  static constexpr int kFileManagerTimeoutMs = 1500;

  // fs puts an entry back when the trash dropped it anywhere but in a trash
  // folder; the bus is where the file manager is looked for.
  explicit QtShellServices(FileSystem& fs, QDBusConnection bus = QDBusConnection::sessionBus());

  std::optional<Text> specialFolder(SpecialFolder folder) override;
  void shellOpen(TextView path) override;
  void showInFileManager(TextView path) override;
  bool moveToTrash(TextView path) override;

 private:
  FileSystem& fs_;
  QDBusConnection bus_;
};

}  // namespace kavrin
