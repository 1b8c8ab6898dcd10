#pragma once
// The main dialog's logic: it owns every setting and model for the whole run
// and has one small handler per command number. It reaches the window system
// only through the WindowKit, so tests drive it by command number.
//
// Threads: every member function is called on the window thread, except the
// worker routine and the operation bodies it runs (main_dlg_worker.cpp),
// which reach the lists and controls only through kit().callOnWindowThread().
// While an operation runs, the controls of the settings it reads are
// disabled, so the worker may read those settings directly.

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "browse/folder_tree.h"
#include "browse/source_list.h"
#include "browse/source_listing.h"
#include "indexlist/index_list.h"
#include "naming/fix_name_rules.h"
#include "naming/naming_settings.h"
#include "naming/template_checks.h"
#include "naming/test_pass_memo.h"
#include "operations/operation_history.h"
#include "operations/recorded_operation.h"
#include "operations/recovery.h"
#include "ui/worker.h"
#include "ui/worker_operation.h"
#include "platform/atomic_file.h"
#include "persistence/window_settings.h"
#include "platform/file_system.h"
#include "platform/record_store.h"
#include "platform/settings_store.h"
#include "platform/shell_services.h"
#include "platform/uri_list.h"
#include "platform/window_kit.h"
#include "indexlist/hand_in.h"

namespace kavrin {

struct DestinationSettings {
  std::int32_t ChangeDestination = 0;  // 1: rename copies into Destination
  Text Destination;
};

class CMainDlg {
 public:
  CMainDlg(WindowKit& kit, FileSystem& fs);
  ~CMainDlg();
  CMainDlg(const CMainDlg&) = delete;
  CMainDlg& operator=(const CMainDlg&) = delete;

  // Runs the command of a control or menu number; unknown numbers do nothing.
  void onCommand(int number);
  // A double click on the source list's marked entry.
  void onSourceDoubleClick();
  // Cancels a running operation, serves the window until the worker has
  // ended, and answers the program's exit code.
  int close();

  WindowKit& kit() { return kit_; }
  FileSystem& fileSystem() { return fs_; }
  bool operationRunning() const { return worker.running(); }

  // Settings.
  NamingSettings settings;
  FixNameRules fixRules;
  DestinationSettings destination;
  std::int32_t Duplicate = 0;  // "Doub": duplicates permitted in destination mode
  std::int32_t AlwaysOnTop = 0;
  Text DefaultPath;  // the home folder; empty until set, else ends with a separator

  // Models. The folder tree keeps the current folder; currentPath names it.
  IndexList indexList;
  SourceList sourceList;
  SourceListing sourceListing;
  FolderTree folderTree;
  Text& currentPath;

  // Services the front end hands over; null where there is none (tests of
  // the logic alone).
  ShellServices* shell = nullptr;
  SettingsStore* store = nullptr;

  // The undo record besides indexList.undoAvailable(): rows the last rename
  // processed, counted from the top.
  std::int32_t RenamedToItem = 0;

  // Keeps the record of every rename, copy, undo and recovery; set by the
  // front end. Without one nothing is renamed, copied or undone.
  RecordStore* records = nullptr;
  // Start-up (main_dlg_undo.cpp): an operation that did not end (a crash, a
  // kill) is offered for recovery; otherwise the last operation's record
  // becomes the undo record when it can still be undone.
  void restoreOperations();
  // The record "Undo" reverses; null when there is none or when the undo
  // comes from a loaded project's rows alone.
  const OperationRecord* undoRecord() const { return undoRecord_.get(); }
  // After a project load: the file's undo keys ("Undo" and the record it
  // names) become an undo that acts only through verified identities, or
  // none (a copy without its record: nothing is deleted, and the user is
  // told).
  void takeProjectUndo(bool undo, TextView recordId);

  // The worker.
  std::int32_t workerOperation = kNoOperation;
  Worker worker;

  // Reports of the template checks.
  Text errorDetail;
  BalloonHandle openBalloon = 0;
  TemplateChecks checks;

  // Lists the current folder again after a rename or undo in place. Set by
  // the browsing side; nothing by default.
  std::function<void()> refreshCurrent;
  // refreshCurrent in two steps, for the worker's end: the folder read on
  // the worker (a folder of 100,000 files takes the time of several frames),
  // then shown on the window thread. A folder changed in between is listed
  // afresh there instead.
  struct CurrentFolderReading {
    FolderTree::Children children;
    SourceListing::Reading listing;
  };
  CurrentFolderReading readCurrentFolder();
  void showCurrentFolder(CurrentFolderReading reading);

  // Read and write the five edit fields (destination, current path, format,
  // suffix, start value) from and into their settings, in that order. A
  // field that cannot be read stops the reading; one that cannot be written
  // beeps, takes the focus and stops the writing.
  bool readTemplateControls();
  void writeTemplateControls();

  // Both directions of the edit fields' data exchange: towards the settings
  // (readTemplateControls) when save is true, else towards the fields.
  bool exchangeEditFields(bool save);

  // The test pass over the whole index list: Done (the error count is the
  // list's), Cancelled, or Refused when a check stopped it (the report is
  // shown).
  OperationAnswer testPass();

  // ---- Browsing (main_dlg_browse.cpp) ----
  // Goes to an existing folder, or lists it again when it is the selected
  // one; anything else does nothing.
  void goToFolder(TextView path);
  // Stores text as the home folder, ending with one separator; an empty
  // text changes nothing.
  void setHome(TextView text);
  // The drive list afresh; the first time also connects the listing's and
  // the rename's refresh to the tree.
  void buildDriveList(bool initial);
  // The front end reports the user's expand or selection of a tree node
  // here; the folder opens and the path box shows it.
  void onTreeExpand(FolderNode& node);
  void onTreeSelect(FolderNode& node);

  // ---- Paths handed in from outside (main_dlg_hand_in.cpp) ----
  // Each names what it could not take in one message; nothing happens while
  // an operation runs.
  // The paths the program was started with, relative ones taken against
  // workingFolder: a single folder is browsed to; otherwise the folder of
  // the first one is, and they are added as ">>" adds selected entries.
  void openHandedIn(std::span<const Text> paths, TextView workingFolder);
  // Items dropped onto the index list: added the same way; no browsing.
  void onDropOnIndexList(const DroppedItems& items);
  // Items dropped onto the tree or the path box: the first folder among
  // them is browsed to, else the folder of the first file.
  void onDropOnBrowser(const DroppedItems& items);

  // ---- Settings (main_dlg_settings.cpp) ----
  // The settings that the store and a project keep, and taking them over
  // (all but the home folder, which goes through setHome).
  WindowSettings windowSettings() const;
  void takeWindowSettings(const WindowSettings& values);
  // Repairs the template texts and shows every setting in the window. Runs
  // on either thread: all of it happens on the window thread.
  void applySettingsToWindow();
  void applyAlwaysOnTop(bool onTop);
  // Start-up: stored defaults or factory values, then applied.
  void initialiseSettings();

  // ---- Commands, menus and shell actions (main_dlg_commands.cpp) ----
  // The front end reports a right click on a list or the tree here; the
  // menu opens as its command says.
  void onIndexListContextMenu(bool hitRow);
  void onSourceListContextMenu(bool hitRow);
  void onTreeContextMenu();
  // The Delete key in the index list: "<<" while a row is marked.
  void onIndexListDeleteKey();
  // A double click on the index list opens the marked row's file.
  void onIndexListDoubleClick();
  // The dialogs the front end owns: "&About" and the fix-name "Rem" call
  // these; unset, the commands do nothing.
  std::function<void()> showAbout;
  std::function<void()> showFixName;
  bool fixDialogCreated = false;  // the Fix Old Name dialog exists (it is made once)

  // ---- Project and export (main_dlg_project.cpp) ----
  // Worker bodies of operations 3 and 4: Done, or Cancelled.
  OperationAnswer saveProject();
  OperationAnswer loadProject();
  // Writes project files and exported lists in one step; set by the front
  // end. Without one nothing is written (an export reports its failure).
  AtomicFile* atomicFile = nullptr;

  // ---- History (main_dlg_history.cpp) ----
  // The history window the front end owns: "Operation History..." in the
  // index list's menu and its shortcut call this; unset, they do nothing.
  std::function<void()> showHistory;
  // The recorded operations, newest first, each checked against the disk
  // (a stat per entry each one touched, so the window asks for the newest).
  std::vector<HistoryEntry> historyEntries(std::size_t limit = 100) const;
  // The record filed under id, for the history's details; null when it
  // cannot be read.
  std::shared_ptr<const OperationRecord> historyRecord(TextView id) const;
  // Starts the undo of the record id on the worker (as "Undo" does, with
  // its messages); false when an operation runs or there are no records.
  bool undoHistoryEntry(TextView id);
  // Deletes the records beyond the history's limits (the settings store's
  // "HistoryKeep" and "HistoryKeepDays"), never the one "Undo" would act on.
  void pruneRecords();
  // Rows the last test pass found held up only by other rows of the list
  // (their new names are the old names of rows the list renames away).
  std::size_t rowsHeldByOtherRows() const { return heldByRows_; }

 private:
  struct CommandRow {
    int number;
    void (CMainDlg::*handler)();
  };
  // Each area's command table, in its own file; onCommand looks in each.
  static std::span<const CommandRow> coreCommands();
  static std::span<const CommandRow> browseCommands();
  static std::span<const CommandRow> settingsCommands();
  static std::span<const CommandRow> projectCommands();
  static std::span<const CommandRow> windowCommands();

  // Commands.
  friend struct CommandTableProbe;  // tests check the tables without running a handler
  void onPreview();
  void onRename();
  void onUndo();
  void onCancel();
  void onAddAll();
  void onAddChecked();
  void onAddSelected();
  void onRemoveDuplicates();
  void onChangeDestination();
  void onDuplicate();

  // Worker (main_dlg_worker.cpp).
  bool launch(WorkerOperation operation);
  void workerRoutine();
  OperationAnswer runBody(WorkerOperation operation);
  bool changesCurrentFolder(WorkerOperation operation) const;
  int progressRange(const OperationInfo& info) const;
  void onWindow(const std::function<void()>& work) { kit_.callOnWindowThread(work); }
  // The progress bar's position, shown from the worker through the window thread.
  std::function<void(int)> progressBar();

  // Bodies.
  OperationAnswer renameBody();
  OperationAnswer undoBody();
  OperationAnswer recoverBody();
  OperationAnswer historyUndoBody();

  // The names of the last test pass: a "Rename" right after a "Preview" of
  // the same rows and settings only asks the disk again.
  TestPassMemo testPassMemo_;

  // The undo record (main_dlg_undo.cpp). "Undo" is enabled exactly while
  // one of the two is there.
  std::shared_ptr<const OperationRecord> undoRecord_;
  bool undoFromRows_ = false;  // a loaded project's in-place undo, without a record
  bool closing_ = false;       // close() cancelled the operation: no report of the cancel
  std::shared_ptr<Recovery> recovering_;  // the interrupted operation the recovery works on, held
  int operationRows_ = 0;      // the progress range of an undo or a recovery
  // Takes record as the undo record (none when it has nothing done).
  void setUndoRecord(std::shared_ptr<const OperationRecord> record);
  // Gives the undo up as the list's giveUpUndo does, re-pointing only the
  // rows the rename did, and marks the record given up.
  bool giveUpUndo(bool ask);
  // Writes each failed row's reason into its Result and gives the count in
  // one message.
  void showOperationOutcome(const RecordedOutcome& outcome, OperationKind kind, bool toRows);
  OperationAnswer addBody(WorkerOperation operation);
  OperationAnswer removeDuplicatesBody();
  // Asks, removes every later copy of a source and reports how many went
  // (not when none went and silentWhenNone). Runs on either thread.
  // NothingDone when the user declined, Cancelled, or Done.
  OperationAnswer removeDuplicates(bool silentWhenNone);

  void reportCaught(const CExcp& excp, bool keepBalloon);
  void enableDestinationControls(bool on);

  // ---- Browsing: private members (main_dlg_browse*.cpp) ----
  void onCollapse();
  void onGo();
  void onHome();
  void onUpdate();
  void onSetHome();
  void onExploreFolder();
  void onDesktop();
  void onDocuments();
  void onUserProfile();
  void goToSpecialFolder(SpecialFolder which);
  // An existing folder given by an absolute path.
  bool isReachableFolder(TextView path) const;
  // Navigates the tree (to the current folder again when no path is given)
  // with the listing's masks.
  void navigate(std::optional<TextView> path);
  // Source list (main_dlg_browse_list.cpp).
  void setType(SourceType type);
  void onFilesType();
  void onFoldersType();
  void onShowHidden();
  void onShowSystem();
  void onAddSubdirectoryFiles();
  void onSourceCheckAll();
  void onSourceUncheckAll();
  void onSourceOpenDirectory();
  void onSourcePreview();
  std::optional<Text> markedSourcePath() const;
  // Handed-in paths (main_dlg_hand_in.cpp).
  void browseTo(TextView folder);
  void addHandedIn(std::span<const FoundPath> found, std::vector<RefusedItem>& refused);
  // Deleting sources (main_dlg_browse_delete.cpp).
  void onDeleteSources();
  // Moves the sources of these rows (ascending) to the trash and answers the
  // rows whose source went there, ascending; the desktop's reasons for those
  // that stayed are added to reasons, each once (the first few of them).
  std::vector<std::size_t> trashSources(const std::vector<std::size_t>& rows, std::vector<Text>& reasons);

  // ---- Settings: private members (main_dlg_settings.cpp) ----
  void storeDefaults();
  void resetDefaults();
  void removeStoredDefaults();
  void onTop();
  // The factory values of everything the store keeps, the fix rules and the
  // test failure count; the two paths, the rows and the undo record stay.
  void resetToFactoryDefaults();
  // Takes the key's values; on a partial read shows the message and answers
  // false (the values read so far are taken all the same).
  bool loadStoredDefaults(const SettingsKey& key);
  void showSettingsInControls();

  // ---- Commands, menus and shell actions: private members (main_dlg_commands.cpp) ----
  // Shows a menu and runs the chosen item like any other command.
  void runMenu(const std::vector<MenuItem>& items, MenuPlace place, int control);
  void onFormatMenu();
  void onQuickLocationsMenu();
  void onProjectMenu();
  template <int command>
  void onFormatPreset();
  void onFormatHelp();
  void onAutomatic();
  void onNumbers();
  void onLetters();
  void onChooseDestination();
  void onAbout();
  void onFixName();
  void onStartFromChanged();
  void onFormatChanged();
  void onSuffixChanged();
  // List edits (main_dlg_commands_list.cpp).
  std::size_t stepFromBox();
  void onStepChanged();
  void onMoveUp();
  void onMoveDown();
  void onMoveTop();
  void onMoveBottom();
  void onRemoveSelected();
  void onRemoveChecked();
  void onClearAll();
  void onCheckAllItems();
  void onUncheckAllItems();
  void disableUndoWhenEmpty();
  // Shell actions (main_dlg_commands_shell.cpp).
  void onIndexOpenDirectory();
  void onExploreCurrent();
  void onExploreDestination();

  // ---- History and the safe order: private members (main_dlg_history.cpp, main_dlg_safe_order.cpp) ----
  void onHistory();
  Text historyUndoId_;        // the record the history's undo works on
  std::size_t heldByRows_ = 0;
  bool safeOrder_ = false;    // the next rename runs in a safe order
  // After the test pass, in place: rows whose new name is held only by
  // another row of the list get a Result of ours saying so. Answers how many.
  std::size_t markRowsHeldByRows();
  // Before "Rename" with such rows: the safe order, the usual question, or
  // nothing. False when the user chose not to rename.
  bool askSafeOrder();
  // After a rename in a safe order: the rows marked above that went through read "OK".
  void markSafeOrderDone(const RecordedOutcome& outcome);

  // ---- Project and export: private members (main_dlg_project.cpp) ----
  Text projectPath_;  // from the file dialog to the end of its operation
  void onSaveProject();
  void onLoadProject();
  // Asks for the path and starts the operation (or cancels a running one).
  void startProjectOperation(WorkerOperation operation);
  // "Save List" (3014).
  void exportIndexList();

  WindowKit& kit_;
  FileSystem& fs_;
};

}  // namespace kavrin
