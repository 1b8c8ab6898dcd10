/*
 * Asks a file manager over D-Bus to show an entry by chaining asynchronous calls:
 * showInFileManager asks NameHasOwner, then goes either straight to askToShow or first through
 * askIfStartable's ListActivatableNames. Each continuation is a lambda run by whenAnswered,
 * carrying the bus, uri and instead callback along by copy. instead runs when the bus is not
 * connected, when neither query shows the file manager, or when ShowItems answers with an error
 * other than NoReply.
 */
#include "platform/qt/file_manager_bus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

namespace kavrin {
namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

QDBusMessage busCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), method);
}

// Runs then(answer) on the window thread once the call is answered (or
// given up).
void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusPendingCallWatcher&)> then) {
  // The watcher is owned by no parent; deleteLater after the answer frees it, and using it as the
  // connection's context ends the lambda with it.
  auto* watcher = new QDBusPendingCallWatcher(call);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [then = std::move(then)](QDBusPendingCallWatcher* answer) {
                     then(*answer);
                     answer->deleteLater();
                   });
}

void askToShow(const QDBusConnection& bus, const QString& uri, const std::function<void()>& instead) {
  QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kFileManager, QStringLiteral("ShowItems"));
  // ShowItems takes a list of URIs and a startup id, left empty here.
  call << QStringList{uri} << QString();
  // Only this call gets the long timeout, so a file manager that is being started has time to
  // answer.
  whenAnswered(bus.asyncCall(call, kFileManagerAnswerMs), [instead](const QDBusPendingCallWatcher& answer) {
    // An error answer means no window came; a call given up on our side
    // (NoReply) may still bring one, so it opens nothing.
    if (answer.isError() && answer.error().type() != QDBusError::NoReply) instead();
  });
}

// Asks for starting a file manager that is not running yet.
void askIfStartable(const QDBusConnection& bus, const QString& uri, const std::function<void()>& instead) {
  // This query uses the connection's default timeout.
  whenAnswered(bus.asyncCall(busCall(QStringLiteral("ListActivatableNames"))),
               [bus, uri, instead](const QDBusPendingCallWatcher& answer) {
                 // An error answer is taken as "not startable", so instead runs.
                 const QDBusPendingReply<QStringList> names = answer;
                 if (!names.isError() && names.value().contains(kFileManager))
                   askToShow(bus, uri, instead);
                 else
                   instead();
               });
}

}  // namespace

void showInFileManager(const QDBusConnection& bus, const QString& uri, std::function<void()> instead) {
  if (!bus.isConnected()) {
    instead();
    return;
  }
  QDBusMessage hasOwner = busCall(QStringLiteral("NameHasOwner"));
  hasOwner << kFileManager;
  whenAnswered(bus.asyncCall(hasOwner), [bus, uri, instead](const QDBusPendingCallWatcher& answer) {
    // An error answer is treated like "not running", moving on to the startable check rather than
    // giving up.
    const QDBusPendingReply<bool> running = answer;
    if (!running.isError() && running.value())
      askToShow(bus, uri, instead);
    else
      askIfStartable(bus, uri, instead);
  });
}

}  // namespace kavrin
