#include "platform/qt/qt_shell_services.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "platform/path.h"
#include "platform/qt/file_manager_bus.h"
#include "platform/qt/gio_files.h"

namespace kavrin {
namespace {

Text fromQPath(const QString& path) { return fromNative(QFile::encodeName(path).toStdString()); }

// The URI's escapes are kept as they stand, so the bytes of a name that is
// not UTF-8 reach the program that opens it.
void openUri(const std::string& uri) {
  QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(uri), QUrl::StrictMode));
}

// The folder that holds the entry ("/" for an entry at the top).
Text folderOf(TextView path) {
  Text folder = folderPrefix(path);
  if (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  return folder;
}

}  // namespace

QtShellServices::QtShellServices(QDBusConnection bus) : bus_(std::move(bus)) {}

std::optional<Text> QtShellServices::specialFolder(SpecialFolder folder) {
  QStandardPaths::StandardLocation location = QStandardPaths::HomeLocation;
  switch (folder) {
    case SpecialFolder::Desktop: location = QStandardPaths::DesktopLocation; break;
    case SpecialFolder::Documents: location = QStandardPaths::DocumentsLocation; break;
    case SpecialFolder::Pictures: location = QStandardPaths::PicturesLocation; break;
    case SpecialFolder::Profile: break;
  }
  const QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty()) return std::nullopt;
  return fromQPath(path);
}

void QtShellServices::shellOpen(TextView path) {
  if (const std::optional<std::string> uri = gio::fileUri(path)) openUri(*uri);
}

void QtShellServices::showInFileManager(TextView path) {
  const std::optional<std::string> uri = gio::fileUri(path);
  const std::optional<std::string> folder = gio::fileUri(folderOf(path));
  if (!uri || !folder) return;
  kavrin::showInFileManager(bus_, QString::fromStdString(*uri), [folder = *folder] { openUri(folder); });
}

TrashOutcome QtShellServices::moveToTrash(TextView path) { return gio::trash(path); }

}  // namespace kavrin
