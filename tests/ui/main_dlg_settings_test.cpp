// The stored defaults through the main dialog's commands and its start-up,
// against the real per-user store in fresh HOME and XDG folders, and how a
// replaced set of settings is repaired and shown in the window.

#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/posix/posix_settings_store.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

// Compared in full against the message text, so any change to the dialog's wording for an
// unreadable store must be made here too.
constexpr TextView kLoadFailure =
    u"Fatal error setting cannot be load from registry!\nPlease apply \"Set Defaults\" again.";
// Expected both when the store's folder cannot be made and when the dialog has no store at all.
constexpr TextView kSaveFailure =
    u"Fatal error setting cannot be saved to registry!\nPlease try set defaults again after restart.";

// Points HOME and the XDG folders at fresh folders while it lives.
class FreshUserFolders {
 public:
  // The three TempFolder members are built before this body runs, so the folders exist when their
  // paths are exported; each set call saves the old value first, in the order HOME,
  // XDG_CONFIG_HOME, XDG_DATA_HOME.
  FreshUserFolders() {
    set("HOME", home_);
    set("XDG_CONFIG_HOME", config_);
    set("XDG_DATA_HOME", data_);
  }
  // Copying is refused because a copy's destructor would restore the environment while the
  // original still expects its fresh folders to be in effect.
  FreshUserFolders(const FreshUserFolders&) = delete;
  FreshUserFolders& operator=(const FreshUserFolders&) = delete;
  // A variable that was unset before is unset again rather than set to an empty value; the members
  // are destroyed after this body, so the folders are removed only once the environment no longer
  // points at them.
  ~FreshUserFolders() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  const TempFolder& config() const { return config_; }

 private:
  // The value from getenv is copied into a std::string before setenv runs, since setenv may
  // overwrite the storage that pointer refers to.
  void set(const char* name, const TempFolder& folder) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, folder.native().c_str(), 1);
  }
  TempFolder home_, config_, data_;
  // Names are string literals with static lifetime; nullopt marks a variable that was not set
  // before.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Resolves the running test binary through the /proc/self/exe link; the tests expect the dialog to
// fall back to this folder when no stored path can be used.
Text programFolder() { return fromNative(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()); }

class SettingsTest : public MainDlgTest {
 protected:
  // The store is a member declared after user, so it is built once HOME and the XDG variables
  // point at the fresh folders.
  SettingsTest() : store(std::make_unique<PosixSettingsStore>()) { dlg.store = store.get(); }

  // Settings unlike the factory's, typed into the fields where they have one.
  void changeEverything() {
    ::mkdir(folder.native("dest").c_str(), 0755);
    // These values go into the controls, not into dlg.settings: "Set as Defaults" reads them from
    // the window, which is why a restart shows Format "Foto /i".
    kit.control(kDestinationEdit).text = folder.path("dest");
    kit.control(kFormatEdit).text = u"Foto /i";
    kit.control(kSuffixEdit).text = u".jpg";
    kit.control(kStartFromEdit).text = u"B";
    kit.control(kStepEdit).text = u"5";
    // The values below have no text field to type into, so they are set directly on the dialog.
    dlg.settings.Type = 0;
    dlg.settings.Numeric = 0;
    dlg.settings.AutomaticDigit = 0;
    dlg.destination.ChangeDestination = 1;
    dlg.Duplicate = 1;
    dlg.AlwaysOnTop = 1;
    // This flips the current state; a fresh dialog starts with hidden entries off, so after this
    // call they are on.
    dlg.sourceListing.toggleShowHidden();
  }

  // The program started again: a new window over the same store.
  std::unique_ptr<CMainDlg> restart() {
    // A separate kit keeps the restarted window's messages and controls apart from the first
    // window's. A new store is built under the same fresh folders, so the second window gets only
    // what the first one wrote.
    auto again = std::make_unique<CMainDlg>(restartKit, fs);
    restartStore = std::make_unique<PosixSettingsStore>();
    again->store = restartStore.get();
    // This is the start-up path: it reads the store and shows the result in restartKit's controls.
    again->initialiseSettings();
    return again;
  }

  // This is the file the store writes. Tests check whether it exists and compare its bytes.
  std::string storeFile() const { return user.config().native("Kavrin/settings"); }

  FreshUserFolders user;  // before the stores, which read the environment
  std::unique_ptr<PosixSettingsStore> store;
  ScriptedWindowKit restartKit;
  std::unique_ptr<PosixSettingsStore> restartStore;
};

// The dialog's fields and the kit's controls are both checked, because applying the settings must
// make the two agree.
void expectFactoryValues(CMainDlg& dlg, ScriptedWindowKit& kit) {
  EXPECT_EQ(dlg.settings.Type, 1);
  EXPECT_EQ(dlg.settings.Numeric, 1);
  EXPECT_EQ(dlg.settings.AutomaticDigit, 1);
  EXPECT_EQ(dlg.settings.Format, u"/i");
  EXPECT_EQ(dlg.settings.StartFrom, u"1");
  EXPECT_EQ(dlg.settings.Suffix, u"");
  EXPECT_EQ(dlg.settings.Step, 1);
  EXPECT_EQ(dlg.destination.ChangeDestination, 0);
  EXPECT_EQ(dlg.destination.Destination, u"");
  EXPECT_EQ(dlg.AlwaysOnTop, 0);
  EXPECT_EQ(dlg.Duplicate, 0);
  EXPECT_FALSE(dlg.sourceListing.showHidden());
  EXPECT_FALSE(dlg.sourceListing.showSystem());
  EXPECT_TRUE(kit.control(kFilesRadio).checked);
  EXPECT_TRUE(kit.control(kNumbersRadio).checked);
  EXPECT_TRUE(kit.control(kAutomaticCheck).checked);
  EXPECT_EQ(kit.control(kFormatEdit).text, u"/i");
  EXPECT_EQ(kit.control(kStartFromEdit).text, u"1");
  EXPECT_EQ(kit.control(kStepEdit).text, u"1");
}

TEST_F(SettingsTest, FirstStartTakesTheFactoryValuesAndTheProgramsFolder) {
  // With no store file yet, start-up gives the factory values and the program's folder, and shows
  // no message.
  dlg.initialiseSettings();
  expectFactoryValues(dlg, kit);
  EXPECT_EQ(dlg.currentPath, programFolder());
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, programFolder());
  EXPECT_TRUE(kit.messages.empty());
  EXPECT_FALSE(entryExists(storeFile()));  // the program never stores on its own
}

TEST_F(SettingsTest, SetAsDefaultsComesBackAtTheNextStart) {
  changeEverything();
  command(kMenuSetAsDefaults);
  EXPECT_TRUE(kit.messages.empty());
  // The stored key is read back through an independent store object. Version is compared as the
  // number the dialog writes.
  const auto key = PosixSettingsStore().openKey();
  ASSERT_NE(key, nullptr);
  // The Step text "5" typed into the field is stored as the number 5.
  EXPECT_EQ(key->readNumber(u"Step"), 5u);
  EXPECT_EQ(key->readNumber(u"Version"), 0x2300000u);

  const auto again = restart();
  EXPECT_TRUE(restartKit.messages.empty());
  EXPECT_EQ(again->settings.Format, u"Foto /i");
  EXPECT_EQ(again->settings.StartFrom, u"B");
  EXPECT_EQ(again->settings.Step, 5);
  EXPECT_EQ(restartKit.control(kStepEdit).text, u"5");
  EXPECT_EQ(again->currentPath, folder.path());
  EXPECT_EQ(restartKit.control(kDestinationEdit).text, folder.path("dest"));
  // Type 0 is shown as Folders, and Numeric 0 as Letters.
  EXPECT_TRUE(restartKit.control(kFoldersRadio).checked);
  EXPECT_TRUE(restartKit.control(kLettersRadio).checked);
  EXPECT_FALSE(restartKit.control(kAutomaticCheck).checked);
  EXPECT_TRUE(restartKit.control(kChangeDestinationCheck).checked);
  EXPECT_TRUE(restartKit.control(kDuplicateCheck).checked);
  EXPECT_TRUE(restartKit.control(kHiddenCheck).checked);
  EXPECT_TRUE(restartKit.alwaysOnTop);
  EXPECT_TRUE(again->sourceListing.showHidden());
  EXPECT_FALSE(again->sourceListing.showSystem());
}

TEST_F(SettingsTest, AStoreThatCannotBeReadWhollyGivesTheMessageAndFactoryValues) {
  changeEverything();
  command(kMenuSetAsDefaults);
  // Rewriting one number as text is enough to fail the whole read. The restart then falls back to
  // the factory value for every setting, not only Type.
  ASSERT_TRUE(PosixSettingsStore().openKey()->writeText(u"Type", u"0"));  // a number turned text

  const auto again = restart();
  ASSERT_EQ(restartKit.messages.size(), 1u);
  EXPECT_EQ(restartKit.messages[0].text, kLoadFailure);
  EXPECT_EQ(restartKit.messages[0].caption, u"Kavrin");
  EXPECT_EQ(restartKit.messages[0].icon, MessageIcon::Error);
  expectFactoryValues(*again, restartKit);
  EXPECT_EQ(again->currentPath, folder.path());  // taken before the failure showed
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenGivesTheSaveMessage) {
  // A plain file where the Kavrin folder would go makes the write fail. The second command, with
  // no store, must give the same message, so two messages in all.
  writeFile(user.config().native("Kavrin"), "a file where the folder would go");
  command(kMenuSetAsDefaults);
  dlg.store = nullptr;  // a front end without a store
  command(kMenuSetAsDefaults);
  ASSERT_EQ(kit.messages.size(), 2u);
  for (const RecordedMessage& message : kit.messages) {
    EXPECT_EQ(message.text, kSaveFailure);
    EXPECT_EQ(message.caption, u"Kavrin");
    EXPECT_EQ(message.icon, MessageIcon::Error);
  }
}

TEST_F(SettingsTest, ResetDefaultsEmptiesTheListAndLeavesTheStore) {
  changeEverything();
  command(kMenuSetAsDefaults);
  const std::string stored = readFile(storeFile());
  addFiles({"a.txt", "b.txt"});
  // Undo is turned on first so the test can show that Reset Defaults takes it away.
  dlg.indexList.setUndoAvailable(true);
  dlg.DefaultPath = folder.path() + u"/";

  // Reset empties the list, turns Undo off, gives factory values and clears DefaultPath. It keeps
  // currentPath and leaves the store file unchanged byte for byte, which is why the restart still
  // reads "Foto /i".
  command(kMenuResetDefaults);
  EXPECT_TRUE(dlg.indexList.empty());
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
  expectFactoryValues(dlg, kit);
  EXPECT_EQ(dlg.DefaultPath, u"");
  EXPECT_EQ(dlg.currentPath, folder.path());
  EXPECT_FALSE(kit.alwaysOnTop);
  EXPECT_EQ(readFile(storeFile()), stored);

  const auto again = restart();
  EXPECT_EQ(again->settings.Format, u"Foto /i");
}

TEST_F(SettingsTest, RemovedDefaultsLeaveTheWindowAndGiveFactoryValuesAtTheNextStart) {
  // With no file to remove, the command shows no message.
  command(kMenuRemoveSavedSettings);  // nothing to remove: nothing happens
  changeEverything();
  command(kMenuSetAsDefaults);
  command(kMenuRemoveSavedSettings);
  // The file is gone, but the window keeps the values it shows.
  EXPECT_FALSE(entryExists(storeFile()));
  EXPECT_EQ(dlg.settings.Format, u"Foto /i");
  EXPECT_TRUE(kit.messages.empty());

  const auto again = restart();
  expectFactoryValues(*again, restartKit);
  EXPECT_TRUE(restartKit.messages.empty());
}

TEST_F(SettingsTest, AStoredFolderThatVanishedGivesWayToTheProgramsFolder) {
  ::mkdir(folder.native("gone").c_str(), 0755);
  kit.control(kCurrentPathEdit).text = folder.path("gone");
  command(kMenuSetAsDefaults);
  ::rmdir(folder.native("gone").c_str());

  const auto again = restart();
  EXPECT_TRUE(restartKit.messages.empty());
  // A stored folder that no longer exists is replaced by the program's folder without any message.
  EXPECT_EQ(again->currentPath, programFolder());
}

// applySettingsToWindow on settings as a project load leaves them.
struct RepairCase {
  const char* name;
  std::int32_t numeric;
  const char16_t* startFrom;
  const char16_t* format;
  const char16_t* suffix;
  // The shown* fields are what both dlg.settings and the edit controls must hold after the repair;
  // for example, a start of "CON" becomes "1" in numbers and "A" in letters.
  const char16_t* shownStart;
  const char16_t* shownFormat;
  const char16_t* shownSuffix;
};

TEST_F(SettingsTest, InvalidTemplateTextsAreRepairedQuietly) {
  const RepairCase cases[] = {
      {"emptyFormat", 1, u"7", u"", u".txt", u"7", u"/i", u".txt"},
      {"reservedStartInNumbers", 1, u"CON", u"a/i", u"", u"1", u"a/i", u""},
      {"reservedStartInLetters", 0, u"CON", u"a/i", u"", u"A", u"a/i", u""},
      {"emptyStartInLetters", 0, u"", u"/n", u"", u"A", u"/i", u""},  // "/i /n" is a repair the check refuses
      {"badFormatAndSuffix", 1, u"1", u"a/x", u"a*b", u"1", u"/i", u""},
  };
  // Every case sets all four tested fields, so one case cannot leave its values behind for the
  // next on the shared dialog.
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.settings.Numeric = c.numeric;
    dlg.settings.StartFrom = c.startFrom;
    dlg.settings.Format = c.format;
    dlg.settings.Suffix = c.suffix;
    dlg.applySettingsToWindow();
    EXPECT_EQ(dlg.settings.StartFrom, c.shownStart);
    EXPECT_EQ(dlg.settings.Format, c.shownFormat);
    EXPECT_EQ(dlg.settings.Suffix, c.shownSuffix);
    EXPECT_EQ(kit.control(kStartFromEdit).text, c.shownStart);
    EXPECT_EQ(kit.control(kFormatEdit).text, c.shownFormat);
    EXPECT_EQ(kit.control(kSuffixEdit).text, c.shownSuffix);
  }
  // These are checked after all the cases: the repairs raise no message, no balloon and no error
  // detail.
  EXPECT_TRUE(kit.messages.empty());
  EXPECT_TRUE(kit.balloons.empty());
  EXPECT_EQ(dlg.errorDetail, u"");
}

TEST_F(SettingsTest, ControlsFollowTheSettings) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    dlg.settings.Type = on ? 0 : 1;  // "on": folders, letters
    dlg.settings.Numeric = on ? 0 : 1;
    dlg.settings.StartFrom = on ? u"A" : u"1";
    dlg.settings.AutomaticDigit = on;
    dlg.destination.ChangeDestination = on;
    dlg.Duplicate = on;
    dlg.AlwaysOnTop = on;
    dlg.indexList.setUndoAvailable(on);
    // Cancel is enabled before each apply so the check below shows that applying the settings
    // turns it off.
    kit.control(kCancelButton).enabled = true;
    dlg.applySettingsToWindow();
    EXPECT_TRUE(kit.control(kFoldersRadio).checked == on && kit.control(kFilesRadio).checked == !on);
    EXPECT_TRUE(kit.control(kLettersRadio).checked == on && kit.control(kNumbersRadio).checked == !on);
    EXPECT_EQ(kit.control(kSuffixEdit).enabled, !on);
    EXPECT_EQ(kit.control(kSuffixLabel).enabled, !on);
    EXPECT_EQ(dlg.sourceListing.listFolders, on);
    EXPECT_EQ(dlg.sourceListing.listFiles, !on);
    EXPECT_EQ(kit.control(kAutomaticCheck).checked, on);
    EXPECT_EQ(kit.control(kChangeDestinationCheck).checked, on);
    // The destination controls and the duplicate controls are enabled only while ChangeDestination
    // is on.
    for (int control : {kDestinationEdit, kDestinationLabel, kDestinationButton, kExploreButton, kDuplicateCheck,
                        kRemoveDuplicatesButton})
      EXPECT_EQ(kit.control(control).enabled, on) << control;
    EXPECT_EQ(kit.control(kDuplicateCheck).checked, on);
    EXPECT_EQ(kit.alwaysOnTop, on);
    EXPECT_EQ(kit.control(kTopCheck).checked, on);
    EXPECT_EQ(kit.control(kUndoButton).enabled, on);
    EXPECT_FALSE(kit.control(kCancelButton).enabled);
  }
}

// Type and the hidden setting decide what the current folder lists, the same
// each time they are applied (a project loaded twice).
TEST_F(SettingsTest, TheSourceListFollowsTypeAndHiddenEntries) {
  // Each kind, folder and file, gets one visible entry and one dot-named hidden entry.
  for (const char* name : {"sub", ".hid"}) ::mkdir(folder.native(name).c_str(), 0755);
  for (const char* name : {"a.txt", ".h.txt"}) writeFile(folder.native(name), name);
  struct Case {
    const char* name;
    std::int32_t type;
    bool hiddenShown;
    std::set<std::string> listed;
  };
  const Case cases[] = {
      {"files", 1, false, {"a.txt"}},
      {"filesWithHidden", 1, true, {"a.txt", ".h.txt"}},
      {"folders", 0, false, {"sub"}},
      {"foldersWithHidden", 0, true, {"sub", ".hid"}},
  };
  dlg.buildDriveList(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.settings.Type = c.type;
    // The hidden toggle flips the state, so it is called only when the current state differs from
    // what the case wants.
    if (dlg.sourceListing.showHidden() != c.hiddenShown) dlg.sourceListing.toggleShowHidden();
    for (int time = 0; time < 2; ++time) {
      // currentPath is set again on each pass. The listing is compared as a set, so order is not
      // checked and repeated names collapse.
      dlg.currentPath = folder.path();
      dlg.applySettingsToWindow();
      std::set<std::string> listed;
      for (const SourceEntry& entry : dlg.sourceList.entries()) listed.insert(toUtf8(entry.FileName));
      EXPECT_EQ(listed, c.listed);
      EXPECT_EQ(kit.control(kHiddenCheck).checked, c.hiddenShown);
    }
  }
}

TEST_F(SettingsTest, AFolderThatIsGoneStillShowsInThePathField) {
  dlg.currentPath = folder.path("gone");
  // The path field shows the stored text even though the folder does not exist.
  dlg.applySettingsToWindow();
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, folder.path("gone"));
}

TEST_F(SettingsTest, ApplyingFromTheWorkerGoesThroughTheWindowThread) {
  dlg.settings.Format = u"";
  dlg.settings.Type = 0;
  // The flag is atomic because the worker writes it while the test thread's serving loop reads it.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    dlg.applySettingsToWindow();
    done = true;
  });
  // The test thread runs the kit's loop until the worker's call returns. The controls it then
  // checks carry the repaired format "/i" and the Folders radio from that call.
  kit.serveUntil([&] { return done.load(); });
  // The worker is joined before the checks, so it has finished touching the dialog.
  worker.join();
  EXPECT_EQ(kit.control(kFormatEdit).text, u"/i");
  EXPECT_TRUE(kit.control(kFoldersRadio).checked);
}

TEST_F(SettingsTest, TopTogglesTheWindowLayer) {
  for (const bool expected : {true, false}) {
    // Each command flips the layer from the previous state, so starting from off the loop expects
    // on, then off.
    command(kTopCheck);
    EXPECT_EQ(dlg.AlwaysOnTop, expected ? 1 : 0);
    EXPECT_EQ(kit.alwaysOnTop, expected);
    EXPECT_EQ(kit.control(kTopCheck).checked, expected);
  }
}

}  // namespace
}  // namespace kavrin::testing
