// A file manager for the tests, on a private session bus: it claims
// org.freedesktop.FileManager1 (after a delay, as a slow start would),
// writes every ShowItems call's URIs to a log, one line per call, and
// answers at once, after a delay, or with an error. It ends with the bus.
//
//   fake_file_manager ADDRESS LOG START_DELAY_MS ANSWER_DELAY_MS answer|fail

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

class FileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  FileManager(QString log, int answerDelayMs, bool fail) : log_(std::move(log)), delayMs_(answerDelayMs), fail_(fail) {}

 public slots:
  void ShowItems(const QStringList& uris, const QString& /*startupId*/) {
    QFile log(log_);
    if (log.open(QIODevice::Append)) log.write(uris.join(u' ').toUtf8() + '\n');
    const QDBusMessage call = message();
    const QDBusMessage reply = fail_ ? call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                             QStringLiteral("cannot show that"))
                                     : call.createReply();
    setDelayedReply(true);
    QDBusConnection bus = connection();
    QTimer::singleShot(delayMs_, this, [bus, reply]() mutable { bus.send(reply); });
  }

 private:
  QString log_;
  int delayMs_;
  bool fail_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6) {
    std::fputs("usage: fake_file_manager ADDRESS LOG START_DELAY_MS ANSWER_DELAY_MS answer|fail\n", stderr);
    return 2;
  }
  const QString address = QString::fromLocal8Bit(argv[1]);
  FileManager manager(QString::fromLocal8Bit(argv[2]), QByteArray(argv[4]).toInt(), QByteArray(argv[5]) == "fail");
  QTimer::singleShot(QByteArray(argv[3]).toInt(), &app, [&] {
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("file-manager"));
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1")))
      app.exit(1);
    // Ends with the bus, which the test takes down.
    auto* watch = new QTimer(&app);
    QObject::connect(watch, &QTimer::timeout, &app, [bus, &app] {
      if (!bus.isConnected()) app.quit();
    });
    watch->start(100);
  });
  return app.exec();
}

#include "fake_file_manager.moc"
