// Files handed to the assembled window from outside, through the real
// widgets: the start with paths (the screenshot the metainfo shows is taken
// here), and drops from a file manager onto the index list, the folder tree
// and the path box, sent as the drag events a file manager's drop makes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/scoped_variable.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"
#include "ui/control_numbers.h"
#include "ui/qt/main_window.h"

namespace kavrin {
namespace {

using testing::ScopedVariable;
using testing::TempFolder;
using testing::writeFile;

std::string madeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

// Each byte outside the unreserved ASCII ones escaped, as file managers do.
QByteArray fileUri(const std::string& path) {
  QByteArray uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
      uri += static_cast<char>(c);
    else
      uri += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
  }
  return uri;
}

class HandInWindowTest : public ::testing::Test {
 protected:
  HandInWindowTest() {
    for (const char* name : {"IMG_0831.jpg", "IMG_0012.jpg", "IMG_0457.jpg", "IMG_0108.jpg", "notes.txt"})
      writeFile(folder.native(name), name);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window.dialog()));
  }

  QWidget& control(int number) { return *window.dialog().control(number); }
  QWidget& viewport(int number) { return *static_cast<QAbstractItemView&>(control(number)).viewport(); }

  // Enter, move and drop at the middle of target, offering these actions;
  // answers whether the drop was accepted. The window handles it once the
  // event loop runs.
  bool drop(QWidget& target, const std::vector<std::string>& paths,
            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    QMimeData data;
    QByteArray list;
    for (const std::string& path : paths) list += fileUri(path) + "\r\n";
    data.setData(QStringLiteral("text/uri-list"), list);
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
    // The drop is handled by a queued call, which may start an operation.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.logic().operationRunning(); }, 10000));
    return enter.isAccepted() && dropped.isAccepted() && dropped.dropAction() != Qt::MoveAction;
  }

  std::vector<std::string> rowPaths() {
    std::vector<std::string> paths;
    for (const IndexItem& row : window.logic().indexList.rows()) paths.push_back(toNative(row.SourcePath));
    return paths;
  }
  // The window as it is now, in the build folder, for people to look at.
  void keepScreenshot(const char* name) {
    const QString dir = QStringLiteral(KAVRIN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QPixmap shot = window.dialog().grab();
    EXPECT_EQ(shot.size(), window.dialog().size() * window.dialog().devicePixelRatioF());
    EXPECT_TRUE(shot.save(dir + u'/' + QLatin1String(name), "PNG")) << name;
  }

  TempFolder home;
  ScopedVariable homeVariable{"HOME", home.native()};
  ScopedVariable configVariable{"XDG_CONFIG_HOME", madeFolder(home.native("config"))};
  ScopedVariable dataVariable{"XDG_DATA_HOME", madeFolder(home.native("data"))};
  TempFolder folder;
  PosixFileSystem fs;
  MainWindow window{fs};
};

TEST_F(HandInWindowTest, StartedWithFilesItShowsTheirFolderAndListsThemForTheMetainfoScreenshot) {
  window.logic().openHandedIn(std::vector<Text>{u"IMG_0012.jpg", u"IMG_0108.jpg", u"IMG_0457.jpg", u"IMG_0831.jpg"},
                              folder.path());
  EXPECT_EQ(static_cast<QLineEdit&>(control(kCurrentPathEdit)).text(), QString::fromStdString(folder.native()));
  EXPECT_EQ(window.logic().sourceList.size(), 5u);
  ASSERT_EQ(rowPaths().size(), 4u);
  EXPECT_EQ(rowPaths()[0], folder.native("IMG_0012.jpg"));

  static_cast<QLineEdit&>(control(kFormatEdit)).setText(QStringLiteral("Holiday /i"));
  QTest::mouseClick(static_cast<QAbstractButton*>(&control(kPreviewButton)), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.logic().indexList.row(0).Preview == u"Holiday 1.jpg"; }, 10000));
  keepScreenshot("main-window.png");
}

TEST_F(HandInWindowTest, FilesDroppedOnTheIndexListAreAddedWithTheirExactBytes) {
  const std::string bad = folder.native("caf\xe9 #1.jpg");  // Latin-1, not UTF-8
  writeFile(bad, "x");
  ASSERT_TRUE(drop(viewport(kIndexListControl), {bad, folder.native("IMG_0457.jpg")}));
  EXPECT_EQ(rowPaths(), (std::vector<std::string>{bad, folder.native("IMG_0457.jpg")}));
  EXPECT_NE(window.logic().currentPath, folder.path());  // a drop on the list does not browse
  keepScreenshot("drop-on-index-list.png");

  // A source that offers only a move is turned down: it might delete what it handed over.
  EXPECT_FALSE(drop(viewport(kIndexListControl), {folder.native("IMG_0012.jpg")}, Qt::MoveAction));
  EXPECT_EQ(rowPaths().size(), 2u);
}

TEST_F(HandInWindowTest, ADropOnTheTreeOrThePathBoxBrowsesThere) {
  const std::string sub = madeFolder(folder.native("sub"));
  writeFile(folder.native("sub/inside.txt"), "");
  auto& path = static_cast<QLineEdit&>(control(kCurrentPathEdit));

  ASSERT_TRUE(drop(viewport(kFolderTree), {folder.native("notes.txt")}));
  EXPECT_EQ(path.text(), QString::fromStdString(folder.native()));
  EXPECT_EQ(window.logic().sourceList.size(), 5u);

  ASSERT_TRUE(drop(path, {folder.native("notes.txt"), sub}));
  EXPECT_EQ(path.text(), QString::fromStdString(sub));  // browsed to, not typed in
  EXPECT_EQ(window.logic().sourceList.size(), 1u);
  EXPECT_TRUE(window.logic().indexList.empty());
}

}  // namespace
}  // namespace kavrin
