// The desktop services on the real file system, the real trash and a private
// D-Bus session: what the trash writes and what a desktop restores from it,
// the URIs handed out for opening, the special folders, and showing an entry
// in a file manager (a peer program on the bus) without ever waiting for it
// and without ever opening two windows.

#include "platform/qt/qt_shell_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>

#include "browse/scoped_variable.h"
#include "platform/desktop_folders.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

// What a desktop reads back from a URI path or a ".trashinfo" Path=: every
// "%XX" one byte. Nothing when an escape is malformed.
std::optional<std::string> unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
      return std::nullopt;
    bytes.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Plain ASCII without spaces or controls, as a URI or an escaped path is.
bool printableAscii(std::string_view text) {
  for (char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// The local path a "file:" URI names, as a desktop decodes it.
std::optional<std::string> pathOfUri(std::string_view uri) {
  constexpr std::string_view kFile = "file://";
  if (!uri.starts_with(kFile) || !printableAscii(uri)) return std::nullopt;
  return unescape(uri.substr(kFile.size()));
}

// Takes the "file" URLs that would otherwise start the desktop's programs,
// and keeps the paths a desktop would read from them.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<std::string> paths;
 public slots:
  void open(const QUrl& url) { paths.push_back(pathOfUri(url.toEncoded().toStdString()).value_or("<bad uri>")); }
};

// Entries made in a fresh folder, moved to the run's trash (see
// desktop_folders.h), which each test empties first.
class ShellServicesTest : public ::testing::Test {
 protected:
  ShellServicesTest() { std::filesystem::remove_all(trash); }

  const std::string trash = DesktopFolders::dataHome() + "/Trash";
  TempFolder sources;
  QtShellServices shell{QDBusConnection(QStringLiteral("kavrin-no-bus"))};
};

enum class Kind { File, Folder, DanglingLink };

struct TrashCase {
  const char* label;
  std::string name;
  Kind kind;
};

// The bytes a ".trashinfo" holds: its Path= (escaped) and DeletionDate=.
struct TrashInfo {
  std::string path;
  std::string date;
};

std::optional<TrashInfo> readTrashInfo(const std::string& file) {
  const std::string text = readFile(file);
  const std::regex form("\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=([^\n]*)\n");
  std::smatch match;
  if (!std::regex_match(text, match, form)) return std::nullopt;
  return TrashInfo{match[1], match[2]};
}

TEST_F(ShellServicesTest, AnyNameGoesToTheTrashAndADesktopRestoresItToTheSameBytes) {
  const TrashCase cases[] = {
      {"percent and umlaut", "a b%41\xC3\xBC.txt", Kind::File},
      {"escaped separator", "up%2F..%2Fother", Kind::File},
      {"line end", "first\nsecond", Kind::File},
      {"not UTF-8", "bad\xFF\xFE name", Kind::File},
      {"leading dash", "-rf", Kind::File},
      {"folder", "dir #1?", Kind::Folder},
      {"dangling link", "link%0A", Kind::DanglingLink},
  };
  for (const TrashCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = sources.native(c.name);
    switch (c.kind) {
      case Kind::File: writeFile(source, "contents"); break;
      case Kind::Folder:
        std::filesystem::create_directory(source);
        writeFile(source + "/inner", "x");
        break;
      case Kind::DanglingLink: std::filesystem::create_symlink(sources.native("never-was"), source); break;
    }

    const TrashOutcome outcome = shell.moveToTrash(fromNative(source));
    EXPECT_TRUE(outcome.trashed) << toUtf8(outcome.reason);
    EXPECT_TRUE(outcome.reason.empty());
    EXPECT_FALSE(entryExists(source));
    const std::string trashed = trash + "/files/" + c.name;
    ASSERT_TRUE(entryExists(trashed));
    switch (c.kind) {
      case Kind::File: EXPECT_EQ(readFile(trashed), "contents"); break;
      case Kind::Folder: EXPECT_EQ(readFile(trashed + "/inner"), "x"); break;
      case Kind::DanglingLink:
        EXPECT_EQ(std::filesystem::read_symlink(trashed), sources.native("never-was"));
        break;
    }

    const std::optional<TrashInfo> info = readTrashInfo(trash + "/info/" + c.name + ".trashinfo");
    ASSERT_TRUE(info) << readFile(trash + "/info/" + c.name + ".trashinfo");
    EXPECT_TRUE(printableAscii(info->path)) << info->path;
    EXPECT_EQ(unescape(info->path), source) << "the place a desktop restores it to";
    EXPECT_TRUE(std::regex_match(info->date, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << info->date;
  }
}

TEST_F(ShellServicesTest, ARefusalSaysWhyAndLeavesEverythingInPlace) {
  const Text cases[] = {sources.path("never-was"), u"relative/name", Text(u"/tmp/a\0b", 8)};
  for (const Text& path : cases) {
    SCOPED_TRACE(toUtf8(path));
    const TrashOutcome outcome = shell.moveToTrash(path);
    EXPECT_FALSE(outcome.trashed);
    EXPECT_FALSE(outcome.reason.empty());
  }
  EXPECT_FALSE(entryExists(trash + "/files"));
}

TEST_F(ShellServicesTest, SpecialFoldersComeFromTheUserFoldersWithoutBeingCreated) {
  const TempFolder home;
  const ScopedVariable homeVariable{"HOME", home.native()};
  const ScopedVariable configVariable{"XDG_CONFIG_HOME", home.native("config")};
  const std::pair<SpecialFolder, std::string> cases[] = {
      {SpecialFolder::Desktop, home.native("Desktop")},
      {SpecialFolder::Documents, home.native("Documents")},
      {SpecialFolder::Profile, home.native()},
      {SpecialFolder::Pictures, home.native("Pictures")},
  };
  for (const auto& [which, expected] : cases) {
    SCOPED_TRACE(expected);
    const std::optional<Text> path = shell.specialFolder(which);
    ASSERT_TRUE(path);
    EXPECT_EQ(toUtf8(*path), expected);
  }
  EXPECT_FALSE(entryExists(home.native("Desktop")));
  EXPECT_FALSE(entryExists(home.native("Documents")));
  EXPECT_FALSE(entryExists(home.native("Pictures")));
}

// Opening hands out a URI made from the name's bytes: a desktop decodes it
// back to the same entry, whatever the name holds.
TEST_F(ShellServicesTest, OpenHandsTheDesktopAUriOfTheExactBytes) {
  const std::string names[] = {"bad\xFF name.txt", "a b%41\xC3\xBC #?.txt", "-rf", "first\nsecond"};
  OpenedUrls opened;
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    shell.shellOpen(sources.path(name));
    expected.push_back(sources.native(name));
  }
  EXPECT_EQ(opened.paths, expected);
}

TEST_F(ShellServicesTest, WithoutABusTheFileManagerFallsBackToTheEntrysFolder) {
  OpenedUrls opened;
  shell.showInFileManager(sources.path("bad\xFF.txt"));
  EXPECT_EQ(opened.paths, std::vector<std::string>{sources.native()});
}

// A session bus of our own (what dbus-run-session starts), so that no file
// manager of the machine shows up; a file manager can be made startable on
// it through a service file, written before the bus starts.
class PrivateBus {
 public:
  PrivateBus() : address_(QStringLiteral("unix:path=") + QString::fromStdString(folder_.native("bus"))) {
    std::filesystem::create_directory(folder_.native("services"));
    writeFile(folder_.native("bus.conf"),
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>" +
                  address_.toStdString() + "</listen><servicedir>" + folder_.native("services") +
                  "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  }
  ~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const QString& address() const { return address_; }
  // The bus starts this program when the file manager is first asked for.
  void makeStartable(const QStringList& command) {
    writeFile(folder_.native("services/org.freedesktop.FileManager1.service"),
              "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=" + command.join(u' ').toStdString() + "\n");
  }
  // Answers whether the bus is up (it prints its address once it listens).
  bool start() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + QString::fromStdString(folder_.native("bus.conf")),
                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    return daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000);
  }
  QDBusConnection connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  TempFolder folder_;
  QString address_;
  QProcess daemon_;
  QStringList names_;
};

enum class Manager { Absent, Running, Startable };

struct FileManagerCase {
  const char* label;
  Manager manager;
  int startDelayMs;
  int answerDelayMs;
  bool fails;
  bool folderOpened;
};

QString fakeFileManager() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fake_file_manager"); }

// The calls the file manager logged, once it has been quiet for a moment.
std::vector<std::string> shownUris(const std::string& log) {
  std::vector<std::string> uris;
  std::istringstream lines(readFile(log));
  for (std::string line; std::getline(lines, line);) uris.push_back(line);
  return uris;
}

TEST_F(ShellServicesTest, TheFileManagerShowsTheEntryOrElseItsFolderOpensNeverBoth) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  // Slower than a file manager that is asked for at a desktop's first use;
  // the old wait of 1.5 s opened the folder as well.
  const FileManagerCase cases[] = {
      {"answers", Manager::Running, 0, 0, false, false},
      {"answers slowly", Manager::Running, 0, 2500, false, false},
      {"started slowly by the bus", Manager::Startable, 2500, 0, false, false},
      {"absent", Manager::Absent, 0, 0, false, true},
      {"answers with an error", Manager::Running, 0, 0, true, true},
  };
  const std::string name = "bad\xFF %41 name.txt";
  writeFile(sources.native(name), "");
  for (const FileManagerCase& c : cases) {
    SCOPED_TRACE(c.label);
    PrivateBus bus;
    const std::string log = sources.native("shown.log");
    std::filesystem::remove(log);
    const QStringList command{fakeFileManager(), bus.address(), QString::fromStdString(log),
                              QString::number(c.startDelayMs), QString::number(c.answerDelayMs),
                              c.fails ? QStringLiteral("fail") : QStringLiteral("answer")};
    if (c.manager == Manager::Startable) bus.makeStartable(command);
    ASSERT_TRUE(bus.start());
    QProcess running;
    if (c.manager == Manager::Running) {
      running.start(command.front(), command.mid(1));
      ASSERT_TRUE(running.waitForStarted(5000));
      QDBusConnection probe = bus.connect(QStringLiteral("kavrin-probe"));
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")); },
          5000));
    }
    QtShellServices onBus(bus.connect(QStringLiteral("kavrin-client")));
    OpenedUrls opened;

    QElapsedTimer clock;
    clock.start();
    onBus.showInFileManager(sources.path(name));
    // Well below the slow answers and start: the call does not wait for them.
    EXPECT_LT(clock.elapsed(), 1000) << "the window is never held";

    // Until one of the two happened, and past the file manager's answer, so
    // that a second window would have shown up too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.paths.empty() || !shownUris(log).empty(); }, 10000));
    QTest::qWait(c.answerDelayMs + 500);
    const std::vector<std::string> shown = shownUris(log);
    if (c.manager != Manager::Absent) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(pathOfUri(shown[0]), sources.native(name));
    }
    EXPECT_EQ(opened.paths, c.folderOpened ? std::vector<std::string>{sources.native()} : std::vector<std::string>{});
    if (running.state() != QProcess::NotRunning) {
      running.kill();
      running.waitForFinished(5000);
    }
  }
}

// The main dialog's quick locations and source-list actions over the real
// services: a location that is not there changes nothing.
class ShellCommandsTest : public MainDlgTest {
 protected:
  ShellCommandsTest() {
    dlg.shell = &shell;
    dlg.buildDriveList(true);
    dlg.onCommand(kFilesRadio);
    kit.control(kCurrentPathEdit).text = folder.path();
    dlg.onCommand(kGoButton);
  }

  TempFolder home;
  ScopedVariable homeVariable{"HOME", home.native()};
  ScopedVariable configVariable{"XDG_CONFIG_HOME", home.native("config")};
  QtShellServices shell{QDBusConnection(QStringLiteral("kavrin-no-bus"))};
};

TEST_F(ShellCommandsTest, QuickLocationsGoToExistingUserFoldersOnly) {
  std::filesystem::create_directory(home.native("Desktop"));
  const std::pair<int, Text> cases[] = {
      {kMenuDocuments, folder.path()},  // ~/Documents does not exist
      {kMenuDesktop, home.path("Desktop")},
      {kMenuUserProfile, home.path()},
  };
  for (const auto& [command, reached] : cases) {
    SCOPED_TRACE(command);
    dlg.onCommand(command);
    EXPECT_EQ(dlg.currentPath, reached);
    EXPECT_EQ(kit.control(kCurrentPathEdit).text, reached);
    EXPECT_TRUE(kit.messages.empty());
  }
  EXPECT_FALSE(entryExists(home.native("Documents")));
}

TEST_F(ShellCommandsTest, SourceListActionsHandTheMarkedEntryToTheDesktop) {
  writeFile(folder.native("a.txt"), "");
  writeFile(folder.native("b\xFF.txt"), "");
  dlg.refreshCurrent();
  OpenedUrls opened;
  dlg.onCommand(kMenuSourcePreview);
  EXPECT_TRUE(opened.paths.empty());  // nothing marked

  dlg.sourceList.setMarkedRow(1);
  const std::string marked = toNative(dlg.sourceList.entry(1).Path);
  dlg.onCommand(kMenuSourcePreview);
  dlg.onCommand(kMenuSourceOpenDirectory);  // no bus: the entry's folder opens
  EXPECT_EQ(opened.paths, (std::vector<std::string>{marked, folder.native()}));
}

}  // namespace
}  // namespace kavrin::testing

#include "qt_shell_services_test.moc"
