// "Delete Selected Sources" end to end: the main dialog over the scripted
// kit, the real desktop services and the freedesktop trash of the run's
// fresh data folder (desktop_folders.h).

#include <algorithm>
#include <filesystem>

#include "platform/desktop_folders.h"
#include "platform/qt/qt_shell_services.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

class DeleteSourcesTest : public MainDlgTest {
 protected:
  // Starts each test with an empty trash, gives the dialog the real shell services, and shows the
  // test folder in files mode, so the source list reflects the disk.
  DeleteSourcesTest() {
    std::filesystem::remove_all(trash);
    dlg.shell = &shell;
    dlg.buildDriveList(true);
    dlg.onCommand(kFilesRadio);
    kit.control(kCurrentPathEdit).text = folder.path();
    dlg.onCommand(kGoButton);
  }

  // The list must not be empty, because its first row is dereferenced; that row becomes the marked
  // row.
  void select(std::initializer_list<std::size_t> rows) {
    for (std::size_t row : rows) dlg.indexList.setSelected(row, true);
    dlg.indexList.setMarkedRow(*rows.begin());
  }
  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    for (const IndexItem& row : dlg.indexList.rows()) names.push_back(toUtf8(row.OldName));
    return names;
  }
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    for (const SourceEntry& entry : dlg.sourceList.entries()) names.push_back(toUtf8(entry.FileName));
    // Sorted, so the comparison with the names found on disk does not depend on the order of the
    // listing.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The freedesktop trash keeps moved files under its "files" folder.
  bool inTrash(const std::string& name) const { return entryExists(trash + "/files/" + name); }

  const std::string trash = DesktopFolders::dataHome() + "/Trash";
  QtShellServices shell{QDBusConnection(QStringLiteral("kavrin-no-bus"))};
};

struct DeleteCase {
  const char* name;
  MessageAnswer answer;
  const char* vanished;  // a selected source removed before the command, or null
  std::vector<std::string> rowsLeft;
  std::vector<std::string> trashed;
  std::vector<MessageIcon> messages;
};

TEST_F(DeleteSourcesTest, SelectedSourcesGoToTheTrashAfterOurQuestionAndOnlyTheirRowsLeave) {
  const DeleteCase cases[] = {
      {"yes", MessageAnswer::Yes, nullptr, {"b"}, {"a", "c"}, {MessageIcon::Question}},
      {"no", MessageAnswer::No, nullptr, {"a", "b", "c"}, {}, {MessageIcon::Question}},
      {"vanished", MessageAnswer::Yes, "a", {"a", "b"}, {"c"}, {MessageIcon::Question, MessageIcon::Warning}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case resets the index rows, the three files, the trash and the message log.
    // refreshCurrent then lists the new files.
    dlg.indexList.clearAll();
    for (const char* name : {"a", "b", "c"}) std::filesystem::remove(folder.native(name));
    std::filesystem::remove_all(trash);
    kit.messages.clear();
    addFiles({"a", "b", "c"});
    dlg.refreshCurrent();
    // Rows 0 and 2 are "a" and "c", so "b" is the unselected row in every case.
    select({0, 2});
    // The file is removed after selection, so the question still counts two items and only the
    // move itself fails.
    if (c.vanished) std::filesystem::remove(folder.native(c.vanished));
    kit.answerNext(c.answer);

    command(kMenuDeleteSelectedSources);
    ASSERT_EQ(kit.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(kit.messages[i].icon, c.messages[i]);
      EXPECT_EQ(kit.messages[i].caption, u"Kavrin");
    }
    // The first message is always the question, with the count of two selected items.
    EXPECT_EQ(kit.messages[0].text, u"Are you sure you want to move the sources of the 2 selected items to the trash?");
    if (c.vanished) {
      // The trash's reason follows the report.
      const std::string report = toUtf8(kit.messages[1].text);
      EXPECT_TRUE(report.starts_with("1 source could not be moved to the trash; their items stay in the index list, "
                                     "selected.\n\n"))
          << report;
      EXPECT_NE(report.find(folder.native(c.vanished)), std::string::npos) << report;
    }
    // In "vanished", the row for "a" stays because its move failed, while "c" leaves, so the rows
    // left are "a" and "b".
    EXPECT_EQ(rowNames(), c.rowsLeft);
    std::vector<std::string> shown;
    // A trashed file must be gone from the folder. The names still on disk, such as only "b" after
    // "yes", must match the refreshed source list.
    for (const char* name : {"a", "b", "c"}) {
      const bool trashed = std::find(c.trashed.begin(), c.trashed.end(), name) != c.trashed.end();
      EXPECT_EQ(inTrash(name), trashed) << name;
      if (trashed) {
        EXPECT_FALSE(has(name)) << name;
      }
      if (has(name)) shown.push_back(name);
    }
    EXPECT_EQ(listed(), shown);
    // After the command, the wait cursor is off and the progress bar is back at 0.
    EXPECT_FALSE(kit.waitCursor);
    EXPECT_EQ(kit.control(kProgressBar).progressPosition, 0);
  }
}

// After a rename in place the sources carry their new names: the undo is
// given up first (or the command stops), and the renamed files go.
TEST_F(DeleteSourcesTest, AnAvailableUndoIsGivenUpFirstAndTheRenamedFilesGo) {
  addFiles({"a", "b"});
  // The format gives "new-a1" and "new-b2".
  setFormat(u"new-/n/i");
  commandAndFinish(kRenameButton);
  ASSERT_TRUE(has("new-a1"));
  ASSERT_TRUE(kit.control(kUndoButton).enabled);
  kit.messages.clear();
  select({0});

  // Answering No to the undo question stops the command: no trash question follows, and the undo,
  // the file and both rows stay.
  kit.answerNext(MessageAnswer::No);
  command(kMenuDeleteSelectedSources);
  EXPECT_EQ(kit.messages.size(), 1u);  // only the undo question
  EXPECT_TRUE(dlg.indexList.undoAvailable());
  EXPECT_TRUE(has("new-a1"));
  EXPECT_EQ(dlg.indexList.size(), 2u);

  // The first Yes gives up the undo and the second confirms the move. The question is singular for
  // one selected item.
  kit.answerNext(MessageAnswer::Yes);
  kit.answerNext(MessageAnswer::Yes);
  command(kMenuDeleteSelectedSources);
  EXPECT_EQ(kit.messages.back().text, u"Are you sure you want to move the source of the selected item to the trash?");
  EXPECT_TRUE(inTrash("new-a1"));
  EXPECT_TRUE(has("new-b2"));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"new-b2"}));
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
  // The marked row is cleared because its row left the list.
  EXPECT_FALSE(dlg.indexList.markedRow());
}

}  // namespace
}  // namespace kavrin::testing
