// The browsing commands of the main dialog on a real temporary tree: typed
// paths, home, the listing switches, "Collapse" and "Update".

#include <sys/stat.h>

#include <filesystem>

#include "browse/scoped_variable.h"
#include "main_dlg_fixture.h"
#include "platform/path.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

constexpr const char16_t* kPathNotFound =
    u"Path cannot be found. Make sure you typed the name correctly, and then try again.";
constexpr const char16_t* kNoHomeQuestion =
    u"Home directory not found, please assign a new home directory.\nDo you want to assign selected folder as Home "
    u"Directory?";
constexpr const char16_t* kHomeGoneQuestion =
    u"Home Directory cannot be found.\nDo you want to assign selected folder as Home Directory?";
constexpr const char16_t* kHomeHint =
    u"Any time you want to assign a Home Directory, select the target folder on the tree, then from right click "
    u"chose \u201CSet As Home Directory\u201D";
constexpr const char16_t* kNoFolderSelected =
    u"No folder is selected, please select a folder from the tree and then try again";

// The dialog as start-up leaves it: drives built, files indexed.
class BrowseTest : public MainDlgTest {
 protected:
  // Builds the drive list and sends the files radio, so each test starts with files being listed.
  BrowseTest() {
    dlg.buildDriveList(true);
    command(kFilesRadio);
  }

  // create_directories makes every missing level, so u"sub/deeper" creates both folders.
  void makeFolder(const std::string& name) { std::filesystem::create_directories(folder.native(name)); }

  void go(const Text& typed) {
    kit.control(kCurrentPathEdit).text = typed;
    command(kGoButton);
  }

  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    for (const SourceEntry& entry : dlg.sourceList.entries()) names.push_back(toUtf8(entry.FileName));
    return names;
  }
  Text selectedPath() const {
    const FolderNode* node = dlg.folderTree.selected();
    // u"(none)" keeps the failure output readable when nothing is selected.
    return node ? FolderTree::nodePath(*node) : Text(u"(none)");
  }
  bool selectedHasChild(const Text& name) const {
    const FolderNode* node = dlg.folderTree.selected();
    // Looks only at the selected node's direct children.
    for (std::size_t i = 0; node && i < node->childCount(); ++i)
      if (node->child(i).text() == name) return true;
    return false;
  }
  // Checks each caption along the way and reduces the messages to text and icon pairs for one
  // comparison.
  std::vector<std::pair<std::string, MessageIcon>> messages() const {
    std::vector<std::pair<std::string, MessageIcon>> out;
    for (const RecordedMessage& m : kit.messages) {
      EXPECT_EQ(m.caption, u"Kavrin");
      out.emplace_back(toUtf8(m.text), m.icon);
    }
    return out;
  }
};

struct GoCase {
  const char* name;
  Text typed;
  // A null pointer means a warning is expected.
  const char* reached;  // below the temporary folder; null: the warning
};

TEST_F(BrowseTest, GoReachesTypedFoldersOrWarnsAndPutsThePreviousFolderBack) {
  makeFolder("sub");
  writeFile(folder.native("sub/a.txt"), "");
  makeFolder(".hidden/deep");
  writeFile(folder.native(".hidden/deep/d.txt"), "");
  const ScopedVariable variable("KAVRIN_BROWSE_DIR", folder.native());
  const ScopedVariable home("HOME", folder.native());
  // nullptr makes sure the variable is unset, so the %KAVRIN_NOT_SET% case cannot resolve.
  const ScopedVariable unknown("KAVRIN_NOT_SET", nullptr);
  // Absolute paths, a trailing separator, environment variables and ~ reach the folder. A hidden
  // folder is reachable by typing even with the hidden box off. A relative name fails even though
  // sub lies under the current folder, as do a missing path and a file.
  const GoCase cases[] = {
      {"absolute", folder.path("sub"), "sub"},
      {"trailingSeparator", folder.path("sub") + u"/", "sub"},
      {"variable", u"%KAVRIN_BROWSE_DIR%/sub", "sub"},
      {"tilde", u"~/sub", "sub"},
      {"belowHiddenWithHOff", folder.path(".hidden/deep"), ".hidden/deep"},
      {"unknownVariable", u"%KAVRIN_NOT_SET%/sub", nullptr},
      {"vanished", folder.path("gone"), nullptr},
      {"relative", u"sub", nullptr},
      {"file", folder.path("sub/a.txt"), nullptr},
  };
  for (const GoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the temporary folder, the place a failure must put back.
    go(folder.path());
    ASSERT_EQ(dlg.currentPath, folder.path());
    kit.messages.clear();

    go(c.typed);
    if (c.reached) {
      const Text target = folder.path(c.reached);
      EXPECT_TRUE(kit.messages.empty());
      EXPECT_EQ(dlg.currentPath, target);
      EXPECT_EQ(selectedPath(), target);
      // The path box keeps the text as typed, not the expanded path.
      EXPECT_EQ(kit.control(kCurrentPathEdit).text, c.typed);
      ASSERT_EQ(dlg.sourceList.size(), 1u);
      // The single listed entry must lie below the reached folder.
      EXPECT_EQ(dlg.sourceList.entry(0).Path.substr(0, target.size()), target);
    } else {
      EXPECT_EQ(messages(), (std::vector<std::pair<std::string, MessageIcon>>{
                                {toUtf8(kPathNotFound), MessageIcon::Warning}}));
      EXPECT_EQ(dlg.currentPath, folder.path());
      EXPECT_EQ(kit.control(kCurrentPathEdit).text, folder.path());
      EXPECT_EQ(selectedPath(), folder.path());
    }
  }
}

TEST_F(BrowseTest, GoOnTheSelectedFolderAndTheRenameEndListItAgain) {
  writeFile(folder.native("a"), "");
  go(folder.path());
  EXPECT_EQ(listed(), (std::vector<std::string>{"a"}));

  writeFile(folder.native("b"), "");
  // Going again to the already selected folder, even spelled with a separator, lists it again and
  // finds the new file.
  go(folder.path() + u"/");
  EXPECT_EQ(dlg.sourceList.size(), 2u);

  writeFile(folder.native("c"), "");
  ASSERT_TRUE(dlg.refreshCurrent);
  // The callback run after a rename also lists the folder again and keeps the selection.
  dlg.refreshCurrent();
  EXPECT_EQ(dlg.sourceList.size(), 3u);
  EXPECT_EQ(selectedPath(), folder.path());
}

struct HomeCase {
  const char* name;
  const char* home;  // below the temporary folder, "" for none
  bool folderSelected;
  MessageAnswer answer;
  std::vector<std::pair<const char16_t*, MessageIcon>> asked;
  const char* homeAfter;  // below the temporary folder, "" for none
};

TEST_F(BrowseTest, HomeAsksForAHomeAndAssignsTheSelectedFolder) {
  makeFolder("sub");
  // Maps "" to an empty text and a name to its path plus one separator, the form the home is
  // stored in.
  const auto below = [&](const char* name) { return *name ? folder.path(name) + u"/" : Text(); };
  const HomeCase cases[] = {
      {"none/No", "", true, MessageAnswer::No,
       {{kNoHomeQuestion, MessageIcon::Question}, {kHomeHint, MessageIcon::Information}}, ""},
      {"none/Yes", "", true, MessageAnswer::Yes,
       {{kNoHomeQuestion, MessageIcon::Question}, {kHomeHint, MessageIcon::Information}}, "sub"},
      {"none/YesNothingSelected", "", false, MessageAnswer::Yes,
       {{kNoHomeQuestion, MessageIcon::Question},
        {kNoFolderSelected, MessageIcon::Warning},
        {kHomeHint, MessageIcon::Information}},
       ""},
      {"gone/Yes", "gone", true, MessageAnswer::Yes, {{kHomeGoneQuestion, MessageIcon::Question}}, "sub"},
      {"gone/No", "gone", true, MessageAnswer::No, {{kHomeGoneQuestion, MessageIcon::Question}}, "gone"},
  };
  for (const HomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh kit and dialog per case, so no messages, answers or home carry over from the
    // previous case.
    ScriptedWindowKit freshKit;
    freshKit.control(kCurrentPathEdit).text = folder.path();
    CMainDlg fresh(freshKit, fs);
    fresh.buildDriveList(true);
    if (c.folderSelected) {
      freshKit.control(kCurrentPathEdit).text = folder.path("sub");
      fresh.onCommand(kGoButton);
    }
    fresh.DefaultPath = below(c.home);
    freshKit.answerNext(c.answer);

    // With no home the dialog asks, and the hint follows whatever the answer. Yes assigns the
    // selected folder, or warns when none is selected. A home that has vanished gets its own
    // question and no hint, and No keeps the old value.
    fresh.onCommand(kHomeButton);
    ASSERT_EQ(freshKit.messages.size(), c.asked.size());
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(freshKit.messages[i].text, c.asked[i].first);
      EXPECT_EQ(freshKit.messages[i].icon, c.asked[i].second);
      EXPECT_EQ(freshKit.messages[i].caption, u"Kavrin");
    }
    EXPECT_EQ(fresh.DefaultPath, below(c.homeAfter));
  }
}

TEST_F(BrowseTest, HomeGoesToAnExistingHomeAndShowsItInThePathBox) {
  makeFolder("sub");
  writeFile(folder.native("sub/s"), "");
  go(folder.path());
  // The home is stored with its separator, but the path box shows it without one.
  dlg.DefaultPath = folder.path("sub") + u"/";
  command(kHomeButton);
  EXPECT_TRUE(kit.messages.empty());
  EXPECT_EQ(selectedPath(), folder.path("sub"));
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, folder.path("sub"));
  EXPECT_EQ(listed(), (std::vector<std::string>{"s"}));
}

struct SetHomeCase {
  const char* name;
  Text given;
  Text stored;
};

TEST_F(BrowseTest, SetHomeEndsTheHomeWithOneSeparator) {
  const ScopedVariable variable("KAVRIN_BROWSE_DIR", folder.native());
  const SetHomeCase cases[] = {
      {"root", u"/", u"/"},
      {"folder", folder.path(), folder.path() + u"/"},
      {"folderWithSeparator", folder.path() + u"/", folder.path() + u"/"},
      {"variable", u"%KAVRIN_BROWSE_DIR%", folder.path() + u"/"},
      {"variableWithSeparator", u"%KAVRIN_BROWSE_DIR%/", folder.path() + u"/"},
      {"emptyKeepsTheOld", u"", folder.path() + u"/"},
  };
  // The cases run in order. The empty one keeps the value the previous case stored, ending in one
  // separator, while "/" stays as it is.
  for (const SetHomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.setHome(c.given);
    EXPECT_EQ(dlg.DefaultPath, c.stored);
  }

  go(u"/");
  // The context-menu command stores the selected root as u"/".
  command(kMenuSetAsHome);
  EXPECT_EQ(dlg.DefaultPath, u"/");
}

// The tree takes the listing's masks: a hidden folder appears among the
// selected folder's children together with the hidden file in the list.
TEST_F(BrowseTest, HiddenAndSystemBoxesShowTheirEntriesInTheListAndTheTree) {
  writeFile(folder.native("plain"), "");
  writeFile(folder.native(".dotfile"), "");
  makeFolder(".dotdir");
  // A named pipe is neither hidden nor a regular file. It is listed only once the system box is
  // on, giving 3 entries.
  ASSERT_EQ(::mkfifo(folder.native("pipe").c_str(), 0600), 0);
  go(folder.path());
  EXPECT_EQ(listed(), (std::vector<std::string>{"plain"}));
  EXPECT_FALSE(selectedHasChild(u".dotdir"));

  // The box state is set in the kit before its command because the dialog reads it from there.
  kit.control(kHiddenCheck).checked = true;
  command(kHiddenCheck);
  EXPECT_EQ(listed().size(), 2u);
  EXPECT_TRUE(selectedHasChild(u".dotdir"));
  EXPECT_EQ(selectedPath(), folder.path());

  kit.control(kSystemCheck).checked = true;
  command(kSystemCheck);
  EXPECT_EQ(listed().size(), 3u);

  kit.control(kHiddenCheck).checked = false;
  command(kHiddenCheck);
  kit.control(kSystemCheck).checked = false;
  command(kSystemCheck);
  EXPECT_EQ(listed(), (std::vector<std::string>{"plain"}));
  EXPECT_FALSE(selectedHasChild(u".dotdir"));
}

// Switching to folders asks nothing, empties the index list even with undo available, and drops
// the undo. It also disables the suffix controls and lists only the folder.
TEST_F(BrowseTest, SwitchingTypeEmptiesTheIndexListEvenWithTheUndoAvailable) {
  makeFolder("dir");
  addFiles({"a.txt"});
  go(folder.path());
  dlg.indexList.setUndoAvailable(true);
  kit.control(kUndoButton).enabled = true;

  command(kFoldersRadio);
  EXPECT_TRUE(kit.messages.empty());
  EXPECT_EQ(dlg.settings.Type, 0);
  EXPECT_TRUE(kit.control(kFoldersRadio).checked);
  EXPECT_FALSE(kit.control(kFilesRadio).checked);
  EXPECT_FALSE(kit.control(kSuffixEdit).enabled);
  EXPECT_FALSE(kit.control(kSuffixLabel).enabled);
  EXPECT_TRUE(dlg.indexList.empty());
  EXPECT_FALSE(dlg.indexList.undoAvailable());
  EXPECT_FALSE(kit.control(kUndoButton).enabled);
  EXPECT_EQ(listed(), (std::vector<std::string>{"dir"}));

  command(kFilesRadio);
  EXPECT_TRUE(kit.control(kSuffixEdit).enabled);
  EXPECT_EQ(listed(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(BrowseTest, UpdateLeavesAVanishedFolderForItsParentAndCollapseGoesToTheRoot) {
  makeFolder("sub/deeper");
  go(folder.path("sub/deeper"));
  std::filesystem::remove_all(folder.native("sub"));

  // Both sub and deeper are gone. Update lands on the temporary folder, two levels up, and shows
  // it in the path box.
  command(kUpdateButton);
  EXPECT_EQ(selectedPath(), folder.path());
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, folder.path());

  // Collapse selects the root and leaves every drive node closed.
  command(kCollapseButton);
  EXPECT_EQ(selectedPath(), u"/");
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, u"/");
  for (std::size_t i = 0; i < dlg.folderTree.driveCount(); ++i) EXPECT_FALSE(dlg.folderTree.root().child(i).expanded());
}


TEST_F(BrowseTest, OpeningATreeNodeListsItAndShowsItInThePathBox) {
  makeFolder("sub");
  writeFile(folder.native("sub/s"), "");
  go(folder.path());
  FolderNode* sub = nullptr;
  FolderNode& parent = *dlg.folderTree.selected();
  for (std::size_t i = 0; i < parent.childCount(); ++i)
    if (parent.child(i).text() == u"sub") sub = &parent.child(i);
  ASSERT_TRUE(sub);

  // Selecting a different node lists it and shows its path.
  dlg.onTreeSelect(*sub);
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, folder.path("sub"));
  EXPECT_EQ(listed(), (std::vector<std::string>{"s"}));

  kit.control(kCurrentPathEdit).text = u"typed, not gone to";
  dlg.onTreeSelect(*sub);  // already selected: no event
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, u"typed, not gone to");
  // Expanding the parent selects it and rewrites the path box with the parent's path.
  dlg.onTreeExpand(parent);
  EXPECT_EQ(kit.control(kCurrentPathEdit).text, folder.path());
  EXPECT_EQ(selectedPath(), folder.path());
}

}  // namespace
}  // namespace kavrin::testing
