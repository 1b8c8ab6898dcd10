// "Save Project", "Load Project" and "Save List" through the main dialog's
// commands, with the real worker and files in a fresh folder.

#include <filesystem>
#include <set>

#include "persistence/project_bytes.h"
#include "persistence/project_reader.h"
#include "platform/posix/posix_atomic_file.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

// Requests a cancel from the window thread as soon as rows arrive in the
// list, while the worker waits for the insertion to finish.
class CancelOnInsert : public IndexListObserver {
 public:
  // Holds a reference to the dialog's cancel flag, so the flag must outlive this observer; the
  // test removes it from the list before it goes out of scope.
  explicit CancelOnInsert(std::atomic<bool>& cancel) : cancel_(cancel) {}
  // Sets the flag on every insertion and ignores which rows came in.
  void rowsInserted(std::size_t, std::size_t) override { cancel_ = true; }

 private:
  std::atomic<bool>& cancel_;
};

// Projects are written through a POSIX atomic file lent to the dialog by pointer; save and load
// each answer the next file dialog with a path in the temporary folder and wait for the worker to
// end.
class ProjectTest : public MainDlgTest {
 protected:
  ProjectTest() { dlg.atomicFile = &files; }

  void save(const std::string& name) {
    kit.chooseNextPath(folder.path(name));
    commandAndFinish(kMenuSaveProject);
  }
  void load(const std::string& name) {
    kit.chooseNextPath(folder.path(name));
    commandAndFinish(kMenuLoadProject);
  }
  // The project's rows: "1", "2", ... with a file each.
  void addRows(std::size_t count) {
    // rowFor writes no file, so these rows name files f0, f1 and so on that do not exist;
    // addRows(2) gives f0 with Index "1" and f1 with Index "2".
    std::vector<IndexItem> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
      rows[i] = rowFor("f" + std::to_string(i));
      rows[i].Index = fromInt(static_cast<std::int64_t>(i + 1));
    }
    // Inserted at row 0, ahead of any rows already listed.
    dlg.indexList.insertRows(0, std::move(rows));
  }
  // Every entry below the temporary folder by native path, so a test can compare the whole tree
  // before and after an operation.
  std::set<std::string> tree() const {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.native()))
      entries.insert(entry.path().string());
    return entries;
  }

  PosixAtomicFile files;
};

TEST_F(ProjectTest, SaveThenLoadRestoresRowsAndSettings) {
  addFiles({"a.jpg", "b.jpg"});
  // Numbers the rows 1 and 2 and checks and selects both, so the load can show those flags are not
  // restored.
  dlg.indexList.editRows(0, 1, [n = 0](IndexItem& row) mutable {
    row.Index = fromInt(++n);
    row.checked = row.selected = true;
  });
  kit.control(kFormatEdit).text = u"IMG/i";
  kit.control(kSuffixEdit).text = u"png";
  kit.control(kDestinationEdit).text = u"/media/stick";
  dlg.settings.Step = 5;
  dlg.settings.Numeric = 1;
  dlg.Duplicate = 1;
  dlg.RenamedToItem = 2;
  dlg.indexList.setUndoAvailable(true);
  // Hidden files are turned on here and off again before the load, so only the saved file can turn
  // them back on.
  dlg.sourceListing.toggleShowHidden();
  const std::vector<IndexItem> savedRows = dlg.indexList.rows();
  dlg.currentPath = folder.path();  // the folder the user browsed to

  save("p.kvn");
  ASSERT_EQ(kit.fileDialogs.size(), 1u);
  const FileDialogSpec& saveDialog = kit.fileDialogs[0];
  EXPECT_TRUE(saveDialog.save);
  EXPECT_EQ(saveDialog.initialName, u"Kavrin Settings");
  EXPECT_EQ(saveDialog.defaultExtension, u"kvn");
  EXPECT_EQ(saveDialog.filterName, u"Kavrin files (*.kvn)");
  EXPECT_EQ(saveDialog.filterPattern, u"*.kvn");
  EXPECT_EQ(saveDialog.folder, folder.path()) << "opens in the current folder, not the working folder";
  EXPECT_EQ(kit.control(kProgressBar).progressMaximum, 2) << "the bar counts the rows";
  EXPECT_EQ(dlg.settings.Format, u"IMG/i") << "the fields went into the settings first";

  // Each value the file should carry is reset here, so every check after the load proves it came
  // from the file.
  dlg.indexList.clearAll();
  dlg.settings = NamingSettings{};
  dlg.Duplicate = 0;
  dlg.RenamedToItem = 0;
  dlg.destination.Destination.clear();
  dlg.sourceListing.toggleShowHidden();
  // The edit is changed too, so the check on it below shows the fields were refilled from the
  // loaded settings.
  kit.control(kFormatEdit).text = u"changed";

  load("p.kvn");
  ASSERT_EQ(kit.fileDialogs.size(), 2u);
  EXPECT_FALSE(kit.fileDialogs[1].save);
  EXPECT_EQ(kit.fileDialogs[1].initialName, u"Kavrin Settings");
  EXPECT_EQ(kit.fileDialogs[1].filterPattern, u"*.kvn");
  EXPECT_EQ(kit.fileDialogs[1].folder, folder.path());
  ASSERT_EQ(dlg.indexList.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const IndexItem& row = dlg.indexList.row(i);
    EXPECT_EQ(row.Index, savedRows[i].Index);
    EXPECT_EQ(row.OldName, savedRows[i].OldName);
    EXPECT_EQ(row.SourcePath, savedRows[i].SourcePath);
    EXPECT_FALSE(row.checked || row.selected) << "rows come back unchecked and unselected";
  }
  EXPECT_EQ(dlg.settings.Format, u"IMG/i");
  EXPECT_EQ(dlg.settings.Suffix, u"png");
  EXPECT_EQ(dlg.settings.Step, 5);
  EXPECT_EQ(dlg.destination.Destination, u"/media/stick");
  EXPECT_EQ(dlg.currentPath, folder.path());
  EXPECT_EQ(dlg.Duplicate, 1);
  EXPECT_EQ(dlg.RenamedToItem, 2);
  EXPECT_TRUE(dlg.indexList.undoAvailable());
  EXPECT_TRUE(dlg.sourceListing.showHidden());
  EXPECT_FALSE(dlg.sourceListing.showSystem());
  EXPECT_EQ(kit.control(kFormatEdit).text, u"IMG/i") << "the fields show the loaded settings";
  EXPECT_EQ(kit.control(kProgressBar).progressMaximum, 2);
  EXPECT_EQ(kit.control(kStatusLabel).text, u"Kavrin:");
  EXPECT_TRUE(kit.messages.empty());
}

TEST_F(ProjectTest, SavingOverAFileReplacesItWhole) {
  // The old file holds a key and a section the dialog never writes; finding neither after the save
  // shows it wrote a new file instead of merging into the old one.
  writeFile(folder.native("p.kvn"), projectBytes(u"[Main]\r\nFormat=/i\r\nStale=1\r\n[Old]\r\nk=v\r\n"));
  save("p.kvn");
  const std::string bytes = readFile(folder.native("p.kvn"));
  EXPECT_EQ(bytes.find(le(u"Stale")), std::string::npos);
  EXPECT_EQ(bytes.find(le(u"[Old]")), std::string::npos);
  // An empty list still writes Count=0.
  EXPECT_NE(bytes.find(le(u"Count=0\r\n")), std::string::npos);
  EXPECT_EQ(bytes.find(le(u"[Index]")), std::string::npos) << "an empty list writes no Index section";
}

// The saved file byte for byte: distinct rows straight from the list, a
// repeated name (in other case) sharing its section, a text with a line end
// left out, and "Count" and the settings as the dialog holds them.
TEST_F(ProjectTest, SaveWritesTheFileByteForByte) {
  // Each row's Preview is "P" followed by its Index, and its Result is "OK".
  const auto row = [](const char16_t* index, const char16_t* oldName, const char16_t* source) {
    return IndexItem{index, oldName, Text(u"P") + index, u"OK", source};
  };
  // Trace: Index "x" and "X" share the section [x], which ends with the values of the later row,
  // c.jpg; the row "2" keeps its section but loses OldName because that holds a line end; [Index]
  // still lists all four keys.
  dlg.indexList.insertRows(0, {row(u"1", u"a.jpg", u"/f/a.jpg"), row(u"x", u"b.jpg", u"/f/b.jpg"),
                               row(u"X", u"c.jpg", u"/f/c.jpg"), row(u"2", u"bad\nname", u"/f/d.jpg")});
  kit.control(kFormatEdit).text = u"IMG/i";
  dlg.currentPath = folder.path();
  save("p.kvn");
  EXPECT_EQ(readFile(folder.native("p.kvn")),
            projectBytes(u"[Main]\r\nKavrin=36700160\r\nDefaultPath=" + dlg.DefaultPath +
                         u"\r\nCurrentPath=" + folder.path() +
                         u"\r\nDestination=\r\nChangeDestination=0\r\nAlwaysOnTop=0\r\nDuplicate=0\r\n"
                         u"ShowHidenFiles=0\r\nShowSystemFiles=0\r\nType=1\r\nAutomaticDigit=0\r\nNumeric=1\r\n"
                         u"StartFrom=1\r\nFormat=IMG/i\r\nSuffix=\r\nStep=1\r\nUndo=0\r\nRenamedToItem=0\r\nCount=4\r\n"
                         u"[Index]\r\n0=1\r\n1=x\r\n2=X\r\n3=2\r\n"
                         u"[1]\r\nOldName=a.jpg\r\nPreview=P1\r\nResult=OK\r\nSourcePath=/f/a.jpg\r\n"
                         u"[x]\r\nOldName=c.jpg\r\nPreview=PX\r\nResult=OK\r\nSourcePath=/f/c.jpg\r\n"
                         u"[2]\r\nPreview=P2\r\nResult=OK\r\nSourcePath=/f/d.jpg\r\n"));
  EXPECT_TRUE(kit.messages.empty());
}

TEST_F(ProjectTest, CancelledDialogsStartNothing) {
  // A null choice stands for the user closing the file dialog.
  kit.chooseNextPath(std::nullopt);
  command(kMenuSaveProject);
  kit.chooseNextPath(std::nullopt);
  command(kMenuLoadProject);
  EXPECT_FALSE(dlg.operationRunning());
  // Both dialogs were shown, but neither started an operation.
  EXPECT_EQ(kit.fileDialogs.size(), 2u);
  EXPECT_EQ(dlg.workerOperation, kNoOperation);
}

TEST_F(ProjectTest, FileWithoutCurrentPathAndFormatIsRefused) {
  addRows(2);
  dlg.settings.Format = u"keep/i";
  // The file has an empty CurrentPath and no Format key, which the load refuses with an error; the
  // two rows and the Format already held stay.
  writeFile(folder.native("other.kvn"), projectBytes(u"[Main]\r\nCurrentPath=\r\nCount=1\r\n[Index]\r\n0=x\r\n"));
  load("other.kvn");
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text, u"Loading error target file not valid!");
  EXPECT_EQ(kit.messages[0].caption, u"Kavrin");
  EXPECT_EQ(kit.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(dlg.indexList.size(), 2u);
  EXPECT_EQ(dlg.settings.Format, u"keep/i");

  // A file that does not exist gives one more message and also leaves the list alone.
  load("missing.kvn");
  EXPECT_EQ(kit.messages.size(), 2u);
  EXPECT_EQ(dlg.indexList.size(), 2u);
}

TEST_F(ProjectTest, CancelledSaveWritesTheSettingsAndNoRows) {
  addRows(3);
  // Set before the save starts, so the request is already there when the worker reaches the first
  // row.
  dlg.worker.cancelRequested = true;
  save("p.kvn");
  const ProjectReader reader(readFile(folder.native("p.kvn")));
  EXPECT_TRUE(reader.accepted());
  // Count is written with the settings, ahead of the rows, so the reader reports 3 while row 0 has
  // no Index.
  EXPECT_EQ(reader.rowCount(), 3u) << "Count tells the rows the list had";
  EXPECT_EQ(reader.row(0).Index, u"") << "no row was written";
  // The request is cleared once the operation ends, so it does not carry over to the next one.
  EXPECT_FALSE(dlg.worker.cancelRequested);
  EXPECT_EQ(dlg.indexList.size(), 3u);
}

// The cancel arrives after the first batch of rows is in the list: the load
// stops, the rows go again and the settings stay as they were.
TEST_F(ProjectTest, CancelledLoadLeavesAnEmptyListAndTheOldSettings) {
  // A large list, saved with Format saved/i; the cancelled load must then drop every row it had
  // already inserted.
  addRows(10'000);
  kit.control(kFormatEdit).text = u"saved/i";
  save("big.kvn");
  // Changed after the save, so a Format of saved/i after the load would show that the cancelled
  // load still applied its settings.
  dlg.settings.Format = u"before/i";
  CancelOnInsert cancel(dlg.worker.cancelRequested);
  dlg.indexList.addObserver(&cancel);
  load("big.kvn");
  // Removed before cancel goes out of scope at the end of the test.
  dlg.indexList.removeObserver(&cancel);
  EXPECT_TRUE(dlg.indexList.empty());
  EXPECT_EQ(dlg.settings.Format, u"before/i");
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_EQ(kit.control(kStatusLabel).text, u"Kavrin:");
  EXPECT_FALSE(dlg.worker.cancelRequested);
}

// A project is outside input: names in it that lead out of a row's folder
// are never handed to a rename, whether by the undo it carries or by a
// rename built from its old names.
TEST_F(ProjectTest, LoadedNamesNeverLeaveTheirFolder) {
  std::filesystem::create_directories(folder.native("work/x"));
  for (const char* name : {"outside.txt", "work/x/y.txt", "work/keep.txt"}) writeFile(folder.native(name), name);
  const Text work = folder.path("work");
  // The project names the folder work with Undo=1 and RenamedToItem=4, so its undo covers all four
  // rows; each row's OldName or Preview leads out of the row's folder, into the subfolder x, or is
  // "..", and row 4's Preview is an absolute path.
  writeFile(folder.native("evil.kvn"),
            projectBytes(u"[Main]\r\nCurrentPath=" + work + u"\r\nFormat=/n/i\r\nType=1\r\nNumeric=1\r\n"
                         u"StartFrom=1\r\nUndo=1\r\nRenamedToItem=4\r\nCount=4\r\n"
                         u"[Index]\r\n0=1\r\n1=2\r\n2=3\r\n3=4\r\n"
                         u"[1]\r\nOldName=../escaped\r\nPreview=../outside.txt\r\nSourcePath=" + work + u"/a.txt\r\n"
                         u"[2]\r\nOldName=x/moved\r\nPreview=x/y.txt\r\nSourcePath=" + work + u"/b.txt\r\n"
                         u"[3]\r\nOldName=..\r\nPreview=..\r\nSourcePath=" + work + u"/x/..\r\n"
                         u"[4]\r\nOldName=../escaped.txt\r\nPreview=" + folder.path("outside.txt") +
                         u"\r\nSourcePath=" + work + u"/keep.txt\r\n"));
  // Taken before the load, so the two comparisons below cover the load, the undo and the rename
  // together.
  const std::set<std::string> before = tree();
  load("evil.kvn");
  ASSERT_EQ(dlg.indexList.size(), 4u);
  ASSERT_TRUE(dlg.indexList.undoAvailable());

  commandAndFinish(kUndoButton);
  EXPECT_EQ(tree(), before);
  // Each of the four undo rows is refused and counted as an error.
  EXPECT_EQ(dlg.indexList.testErrorCount(), 4);

  kit.control(kFormatEdit).text = u"/n/i";
  kit.control(kCurrentPathEdit).text = work;
  kit.answerNext(MessageAnswer::Yes);  // go on despite the failed rows
  commandAndFinish(kRenameButton);
  EXPECT_EQ(tree(), before);
  // Trace: /n takes the old name ../escaped.txt without its extension and /i adds the index 4,
  // with .txt kept, which gives ../escaped4.txt.
  EXPECT_EQ(dlg.indexList.row(3).Preview, u"../escaped4.txt") << "the rename had this name to refuse";
}

// Relative paths in a project are the project file's folder's, not the
// folder the program runs in: the rows and the destination come back
// absolute, and a rename from them acts there.
TEST_F(ProjectTest, RelativePathsAreTakenFromTheProjectsFolder) {
  // The project sits in p; CurrentPath sub, Destination dst and both SourcePath values are
  // relative and come back under p, even for gone.txt, which does not exist.
  std::filesystem::create_directories(folder.native("p/sub"));
  std::filesystem::create_directories(folder.native("p/dst"));
  writeFile(folder.native("p/sub/a.txt"), "A");
  writeFile(folder.native("p/job.kvn"),
            projectBytes(u"[Main]\r\nCurrentPath=sub\r\nFormat=/i\r\nDestination=dst\r\nCount=2\r\n"
                         u"[Index]\r\n0=1\r\n1=2\r\n"
                         u"[1]\r\nOldName=a.txt\r\nSourcePath=sub/a.txt\r\n"
                         u"[2]\r\nOldName=gone.txt\r\nSourcePath=sub/gone.txt\r\n"));
  load("p/job.kvn");
  ASSERT_EQ(dlg.indexList.size(), 2u);
  EXPECT_EQ(dlg.indexList.row(0).SourcePath, folder.path("p/sub/a.txt"));
  EXPECT_EQ(dlg.indexList.row(1).SourcePath, folder.path("p/sub/gone.txt"));
  EXPECT_EQ(dlg.destination.Destination, folder.path("p/dst"));
}

TEST_F(ProjectTest, SaveListWritesTheRowsAsTabDelimitedText) {
  addRows(2);
  // Only row 1 gets a Result, so row 0's empty Result shows as two tabs in a row.
  dlg.indexList.setText(1, IndexColumn::Result, u"OK");
  dlg.currentPath = folder.path();  // the folder the user browsed to
  kit.chooseNextPath(folder.path("list.csv"));
  // command alone, with no finish(): the file is read straight after, so the list is written
  // before command returns.
  command(kMenuSaveList);
  ASSERT_EQ(kit.fileDialogs.size(), 1u);
  const FileDialogSpec& dialog = kit.fileDialogs[0];
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.initialName, u"Index List");
  EXPECT_EQ(dialog.defaultExtension, u"csv");
  EXPECT_EQ(dialog.filterName, u"Tab delimited (*.csv)");
  EXPECT_EQ(dialog.filterPattern, u"*.csv");
  EXPECT_EQ(dialog.folder, folder.path());
  const Text f0 = folder.path("f0");
  const Text f1 = folder.path("f1");
  // A byte-order mark, the header, then one line per row; lines are joined by CR LF with none
  // after the last.
  EXPECT_EQ(readFile(folder.native("list.csv")),
            kMark + le(u"Index\tOld Name\tPreview\tResult\tSource Path\r\n1\tf0\tNo Info\t\t" + f0 +
                       u"\r\n2\tf1\tNo Info\tOK\t" + f1));
  EXPECT_TRUE(kit.messages.empty());

  // A path in a folder that does not exist cannot be written and gives one error message.
  kit.chooseNextPath(folder.path("missing/list.csv"));
  command(kMenuSaveList);
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text, u"Error while saving index list!");
  EXPECT_EQ(kit.messages[0].caption, u"Kavrin");
  EXPECT_EQ(kit.messages[0].icon, MessageIcon::Error);
}

}  // namespace
}  // namespace kavrin::testing
