// The desktop services on the real file system and a private D-Bus session:
// the trash (with the checks around it), the special folders, and showing an
// entry in the file manager without ever waiting for it.

#include "platform/qt/qt_shell_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "browse/scoped_variable.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

// Takes the "file" URLs that would otherwise start the desktop's programs.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList paths;
 public slots:
  void open(const QUrl& url) { paths << url.toLocalFile(); }
};

// A file manager on the bus: it records what it was asked to show, or, when
// silent, never answers.
class FakeFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  bool silent = false;
  QStringList shown;
 public slots:
  void ShowItems(const QStringList& uris, const QString& /*startupId*/) {
    if (silent) {
      setDelayedReply(true);
      return;
    }
    shown = uris;
  }
};

// HOME and the XDG folders at fresh temporary folders; the data folder is
// left unset when a test wants the default below HOME.
class ShellServicesTest : public ::testing::Test {
 protected:
  std::string native(const QString& path) const { return path.toStdString(); }

  TempFolder home;
  TempFolder data;
  TempFolder sources;
  ScopedVariable homeVariable{"HOME", home.native()};
  ScopedVariable configVariable{"XDG_CONFIG_HOME", home.native("config")};
  ScopedVariable dataVariable{"XDG_DATA_HOME", data.native()};
  PosixFileSystem fs;
  QtShellServices shell{fs, QDBusConnection(QStringLiteral("kavrin-no-bus"))};
};

struct TrashCase {
  const char* name;
  bool dataHomeSet;  // else HOME without ~/.local/share
  bool folder;
};

TEST_F(ShellServicesTest, MovesFilesAndFoldersIntoTheUsersTrashCreatingItWhenMissing) {
  const TrashCase cases[] = {
      {"file", true, false},
      {"folder", true, true},
      {"noLocalShare/file", false, false},
  };
  for (const TrashCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder workingFolder;
    const std::filesystem::path savedWorkingFolder = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder.native());
    std::optional<ScopedVariable> unsetData;
    if (!c.dataHomeSet) unsetData.emplace("XDG_DATA_HOME", nullptr);
    const std::string trash = c.dataHomeSet ? data.native("Trash") : home.native(".local/share/Trash");
    const std::string name = std::string("entry-") + (c.folder ? "dir" : "file") + (c.dataHomeSet ? "" : "-2");
    if (c.folder) {
      std::filesystem::create_directories(sources.native(name + "/inner"));
      writeFile(sources.native(name + "/inner/x"), "x");
    } else {
      writeFile(sources.native(name), "contents");
    }

    EXPECT_TRUE(shell.moveToTrash(sources.path(name)));
    EXPECT_FALSE(entryExists(sources.native(name)));
    EXPECT_TRUE(entryExists(trash + "/files/" + name));
    EXPECT_TRUE(entryExists(trash + "/info/" + name + ".trashinfo"));
    EXPECT_TRUE(std::filesystem::is_empty(workingFolder.native()));
    std::filesystem::current_path(savedWorkingFolder);
  }
}

TEST_F(ShellServicesTest, RefusesASourceThatIsNotThere) {
  EXPECT_FALSE(shell.moveToTrash(sources.path("never-was")));
  EXPECT_FALSE(entryExists(data.native("Trash/files/never-was")));
}

TEST_F(ShellServicesTest, SpecialFoldersComeFromTheUserFoldersWithoutBeingCreated) {
  const std::pair<SpecialFolder, std::string> cases[] = {
      {SpecialFolder::Desktop, home.native("Desktop")},
      {SpecialFolder::Documents, home.native("Documents")},
      {SpecialFolder::Profile, home.native()},
  };
  for (const auto& [which, expected] : cases) {
    SCOPED_TRACE(expected);
    const std::optional<Text> path = shell.specialFolder(which);
    ASSERT_TRUE(path);
    EXPECT_EQ(toUtf8(*path), expected);
  }
  EXPECT_FALSE(entryExists(home.native("Desktop")));
  EXPECT_FALSE(entryExists(home.native("Documents")));
}

TEST_F(ShellServicesTest, WithoutABusTheFileManagerFallsBackToTheEntrysFolder) {
  OpenedUrls opened;
  shell.showInFileManager(sources.path("a.txt"));
  EXPECT_EQ(opened.paths, QStringList{QString::fromStdString(sources.native())});
}

// A session bus of our own, so that no file manager of the machine shows up.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool running() const { return !address_.isEmpty(); }
  QDBusConnection connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

struct FileManagerCase {
  const char* name;
  bool present;
  bool silent;
  bool folderOpened;
};

TEST_F(ShellServicesTest, TheFileManagerShowsTheEntryOrItsFolderOpensWhenItFailsOrIsSilent) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  const FileManagerCase cases[] = {
      {"answers", true, false, false},
      {"absent", false, false, true},
      {"silent", true, true, true},
  };
  for (const FileManagerCase& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    FakeFileManager manager;
    manager.silent = c.silent;
    if (c.present) {
      QDBusConnection service = bus.connect(QStringLiteral("kavrin-file-manager"));
      ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                         QDBusConnection::ExportAllSlots));
      ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    QtShellServices onBus(fs, bus.connect(QStringLiteral("kavrin-client")));
    OpenedUrls opened;
    const Text entry = sources.path("a.txt");

    QElapsedTimer clock;
    clock.start();
    onBus.showInFileManager(entry);
    EXPECT_LT(clock.elapsed(), QtShellServices::kFileManagerTimeoutMs / 3);
    EXPECT_TRUE(opened.paths.isEmpty());

    if (c.folderOpened) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.paths.isEmpty(); }, 4 * QtShellServices::kFileManagerTimeoutMs));
      EXPECT_EQ(opened.paths, QStringList{QString::fromStdString(sources.native())});
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 4000));
      EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(QString::fromStdString(sources.native("a.txt"))).toString()});
      QTest::qWait(100);
      EXPECT_TRUE(opened.paths.isEmpty());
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
  QtShellServices shell{fs, QDBusConnection(QStringLiteral("kavrin-no-bus"))};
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
  writeFile(folder.native("b.txt"), "");
  dlg.refreshCurrent();
  OpenedUrls opened;
  dlg.onCommand(kMenuSourcePreview);
  EXPECT_TRUE(opened.paths.isEmpty());  // nothing marked

  dlg.sourceList.setMarkedRow(1);
  const QString marked = QString::fromStdString(toUtf8(dlg.sourceList.entry(1).Path));
  dlg.onCommand(kMenuSourcePreview);
  dlg.onCommand(kMenuSourceOpenDirectory);  // no bus: the entry's folder opens
  EXPECT_EQ(opened.paths, (QStringList{marked, QString::fromStdString(folder.native())}));
}

}  // namespace
}  // namespace kavrin::testing

#include "qt_shell_services_test.moc"
