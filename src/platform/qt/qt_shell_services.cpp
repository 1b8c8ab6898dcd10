#include "platform/qt/qt_shell_services.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace kavrin {
namespace {

// Paths go through the file-name encoding both ways, so a name that is not
// valid UTF-8 reaches the file system as the bytes it holds.
QString toQPath(TextView path) { return QFile::decodeName(QByteArray::fromStdString(toNative(path))); }
Text fromQPath(const QString& path) { return fromNative(QFile::encodeName(path).toStdString()); }

// Also true for a link whose target is gone: the link itself is the entry.
bool entryThere(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

void openFolderOf(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// The user's trash ($XDG_DATA_HOME/Trash) with its two folders. The trash
// of a desktop without ~/.local/share would otherwise land in the working
// folder.
QString homeTrash() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return {};
  const QString trash = QDir(data).filePath(QStringLiteral("Trash"));
  QDir dir;
  if (!dir.mkpath(trash + QStringLiteral("/files")) || !dir.mkpath(trash + QStringLiteral("/info"))) return {};
  return QDir::cleanPath(trash);
}

// A trash's "files" folder: in the user's trash, or in the trash at the top
// of another mount (".Trash-UID", or ".Trash/UID").
bool insideATrash(const QString& trashed, const QString& home) {
  if (trashed.isEmpty()) return false;
  const QFileInfo info(QDir::cleanPath(trashed));
  const QDir files = info.dir();
  if (files.dirName() != QStringLiteral("files")) return false;
  const QString trash = QFileInfo(files.absolutePath()).absolutePath();
  const QString name = QFileInfo(trash).fileName();
  const QString above = QFileInfo(QFileInfo(trash).absolutePath()).fileName();
  return trash == home || name.startsWith(QStringLiteral(".Trash-")) || above == QStringLiteral(".Trash");
}

}  // namespace

QtShellServices::QtShellServices(FileSystem& fs, QDBusConnection bus) : fs_(fs), bus_(std::move(bus)) {}

std::optional<Text> QtShellServices::specialFolder(SpecialFolder folder) {
  QStandardPaths::StandardLocation location = QStandardPaths::HomeLocation;
  switch (folder) {
    case SpecialFolder::Desktop: location = QStandardPaths::DesktopLocation; break;
    case SpecialFolder::Documents: location = QStandardPaths::DocumentsLocation; break;
    case SpecialFolder::Profile: break;
  }
  const QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty()) return std::nullopt;
  return fromQPath(path);
}

void QtShellServices::shellOpen(TextView path) { QDesktopServices::openUrl(QUrl::fromLocalFile(toQPath(path))); }

void QtShellServices::showInFileManager(TextView path) {
  const QString entry = toQPath(path);
  if (!bus_.isConnected()) {
    openFolderOf(entry);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(entry).toString()} << QString();
  // A late answer counts as none: the bus turns it into a timeout error.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kFileManagerTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [entry](QDBusPendingCallWatcher* done) {
    if (done->isError()) openFolderOf(entry);
    done->deleteLater();
  });
}

bool QtShellServices::moveToTrash(TextView path) {
  const QString entry = toQPath(path);
  const QString home = homeTrash();
  if (home.isEmpty() || !entryThere(entry)) return false;
  QString trashed;
  if (!QFile::moveToTrash(entry, &trashed)) return false;
  if (!entryThere(entry) && insideATrash(trashed, home) && entryThere(trashed)) return true;
  // It went somewhere else: put it back, never over anything that took its
  // place meanwhile.
  if (!trashed.isEmpty() && entryThere(trashed) && !entryThere(entry)) fs_.rename(fromQPath(trashed), path);
  return false;
}

}  // namespace kavrin
