// The main dialog's own commands: list edits, the popup menus and where they
// open, format presets and help, the destination chooser, the toggles, the
// typing checks of the template fields and the shell actions.

#include <sys/stat.h>

#include "platform/shell_services.h"
#include "ui/main_dlg_fixture.h"
#include "ui/popup_menus.h"

namespace kavrin::testing {
namespace {

// The desktop side: records what would have been opened or shown.
class RecordingShell : public ShellServices {
 public:
  // Only shellOpen and showInFileManager leave a trace: each appends "open " or "show " plus the
  // UTF-8 path, so a test can compare the calls in order as plain strings. specialFolder always
  // answers nullopt and moveToTrash a default outcome.
  std::optional<Text> specialFolder(SpecialFolder) override { return std::nullopt; }
  void shellOpen(TextView path) override { calls.push_back("open " + toUtf8(path)); }
  void showInFileManager(TextView path) override { calls.push_back("show " + toUtf8(path)); }
  TrashOutcome moveToTrash(TextView) override { return {}; }
  // Every recorded call, oldest first; tests clear it between cases.
  std::vector<std::string> calls;
};

// Points the dialog at the recording shell and makes the test folder the current path, which the
// destination and explore tests compare against.
class MainDlgCommands : public MainDlgTest {
 protected:
  MainDlgCommands() {
    dlg.shell = &shell;
    dlg.currentPath = folder.path();
  }

  // Rows named by the letters of names; those in selected are selected,
  // those in checked checked.
  void setRows(std::string_view names, std::string_view selected = "", std::string_view checked = "") {
    // Each character becomes one row whose OldName is that single character and whose SourcePath
    // is "/src/" plus it; e.g. setRows("abc", "b") gives rows a, b, c with only b selected. The
    // expected strings in the tests assume the rows keep the order of names.
    std::vector<IndexItem> rows;
    for (char name : names) {
      IndexItem item;
      item.OldName = Text(1, static_cast<char16_t>(name));
      item.SourcePath = u"/src/" + item.OldName;
      item.selected = selected.find(name) != std::string_view::npos;
      item.checked = checked.find(name) != std::string_view::npos;
      rows.push_back(std::move(item));
    }
    dlg.indexList.insertRows(0, std::move(rows));
  }
  // The rows' names, a selected row followed by "*", a checked one by "+".
  std::string rows() const {
    // A row that is both selected and checked prints as "a*+", so one string holds order,
    // selection and check marks.
    std::string out;
    for (const IndexItem& row : dlg.indexList.rows())
      out += toUtf8(row.OldName) + (row.selected ? "*" : "") + (row.checked ? "+" : "");
    return out;
  }
  // Default entries, used only so the source list has rows for its context menu to find.
  void setSources(std::size_t count) {
    std::vector<SourceEntry> entries(count);
    dlg.sourceList.setEntries(std::move(entries));
  }

  // Declared in the fixture so it lives as long as the dialog that points at it.
  RecordingShell shell;
};

TEST_F(MainDlgCommands, ListEditsOnASmallList) {
  struct Case {
    const char* name;
    int command;
    const char* selected;
    const char* checked;
    const char16_t* stepBox;
    const char* after;
  };
  // Step semantics, traced on "abcde": up by 3 with b and d selected sends b from index 1 to 0,
  // and d, which would also reach 0, stays two behind at index 2, giving b a d c e. Down by 3 with
  // b and d puts d at the bottom and stacks b just above it. A step typed as 250 acts as 100, and
  // 0 acts as 1.
  const Case cases[] = {
      // Rows 1 and 3 up by 3: the first stops at the top, the other keeps its distance.
      {"UP by the step box", kUpButton, "bd", "", u"3", "b*ad*ce"},
      {"Down by the step box", kDownButton, "b", "", u"1", "acb*de"},
      {"Down stacks at the bottom", kDownButton, "bd", "", u"3", "aceb*d*"},
      {"a step beyond 100 is 100", kDownButton, "a", "", u"250", "bcdea*"},
      {"a step below 1 is 1", kDownButton, "a", "", u"0", "ba*cde"},
      {"Move Top", kMenuMoveTop, "ce", "", u"1", "c*ae*bd"},
      {"Move Bottom", kMenuMoveBottom, "ac", "", u"1", "bdea*c*"},
      {"a moved row loses its check mark", kUpButton, "b", "bc", u"1", "b*ac+de"},
      {"<<", kRemoveSelectedButton, "bd", "b", u"1", "ace"},
      {"Remove Selected Items", kMenuRemoveSelectedItems, "bd", "", u"1", "ace"},
      {"<<<< deselects the rest", kRemoveCheckedButton, "ab", "ae", u"1", "bcd"},
      {"Check All Items", kMenuCheckAllItems, "a", "b", u"1", "a*+b+c+d+e+"},
      {"UnCheck All Items", kMenuUncheckAllItems, "a", "be", u"1", "a*bcde"},
      {"< All <", kClearAllButton, "a", "b", u"1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // setRows inserts, so each case clears first and starts from the same five rows.
    dlg.indexList.clearAll();
    setRows("abcde", c.selected, c.checked);
    // The step is read from the edit box when the command runs, not from settings.
    kit.control(kStepEdit).text = c.stepBox;
    command(c.command);
    EXPECT_EQ(rows(), c.after);
  }
}

TEST_F(MainDlgCommands, TheStepIsTakenFromTheBoxWithinItsRange) {
  // The box is clamped into 1..100 and the result stored in settings.Step: "101" gives 100, "-3"
  // gives 1. Cases run in sequence without a reset, so each must overwrite the last.
  const std::pair<const char16_t*, std::int32_t> cases[] = {{u"7", 7}, {u"100", 100}, {u"101", 100}, {u"-3", 1}};
  for (const auto& [box, step] : cases) {
    kit.control(kStepEdit).text = box;
    command(kStepUpDown);
    EXPECT_EQ(dlg.settings.Step, step) << toUtf8(box);
  }
}

TEST_F(MainDlgCommands, EmptyingTheListGivesTheUndoUp) {
  struct Case {
    const char* name;
    std::function<void(CMainDlg&)> act;
  };
  // Four different routes to an empty list; each must drop the undo, disable the Undo button and
  // zero the test error count.
  const Case cases[] = {
      {"<<", [](CMainDlg& d) { d.onCommand(kRemoveSelectedButton); }},
      {"Delete key", [](CMainDlg& d) { d.onIndexListDeleteKey(); }},
      {"<<<<", [](CMainDlg& d) { d.onCommand(kRemoveCheckedButton); }},
      {"< All <", [](CMainDlg& d) { d.onCommand(kClearAllButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One row that is selected and checked, so every route in the table removes it.
    setRows("a", "a", "a");
    // The Delete key acts only while a row is marked, as the next test shows.
    dlg.indexList.setMarkedRow(0);
    dlg.indexList.setUndoAvailable(true);
    dlg.indexList.setTestErrorCount(1);
    kit.control(kUndoButton).enabled = true;
    c.act(dlg);
    EXPECT_TRUE(dlg.indexList.empty());
    EXPECT_FALSE(dlg.indexList.undoAvailable());
    EXPECT_FALSE(kit.control(kUndoButton).enabled);
    EXPECT_EQ(dlg.indexList.testErrorCount(), 0);
  }
}

TEST_F(MainDlgCommands, RemovalsThatLeaveRowsKeepTheUndo) {
  // Removing a still leaves b, so the undo and its button must survive.
  setRows("ab", "a");
  dlg.indexList.setUndoAvailable(true);
  kit.control(kUndoButton).enabled = true;
  command(kRemoveSelectedButton);
  EXPECT_EQ(rows(), "b");
  EXPECT_TRUE(dlg.indexList.undoAvailable());
  EXPECT_TRUE(kit.control(kUndoButton).enabled);
}

TEST_F(MainDlgCommands, DeleteKeyRemovesOnlyWhileARowIsMarked) {
  setRows("abc", "b");
  // Nothing is marked yet, so the key is ignored and b stays selected.
  dlg.onIndexListDeleteKey();
  EXPECT_EQ(rows(), "ab*c");
  dlg.indexList.setMarkedRow(0);
  // Row 0 (a) is marked but the selected row b is what goes: the mark only enables the key.
  dlg.onIndexListDeleteKey();
  EXPECT_EQ(rows(), "ac");
}

TEST_F(MainDlgCommands, RemoveCheckedWithoutACheckedRowWarns) {
  // Covers both an empty list and rows without a check mark; each gives exactly one warning and
  // leaves the rows as they were.
  for (const char* names : {"", "ab"}) {
    kit.messages.clear();
    dlg.indexList.clearAll();
    setRows(names, "a");
    command(kRemoveCheckedButton);
    EXPECT_EQ(rows(), std::string(names).empty() ? "" : "a*b");
    ASSERT_EQ(kit.messages.size(), 1u);
    EXPECT_EQ(kit.messages[0].text, u"No checked  item has been found!");
    EXPECT_EQ(kit.messages[0].caption, u"Kavrin");
    EXPECT_EQ(kit.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(kit.messages[0].buttons, MessageButtons::Ok);
  }
}

// A command that would make the last rename's undo useless asks first; a
// "No" leaves the undo and every row as they were.
TEST_F(MainDlgCommands, GivingUpTheUndoAsksAndStopsOnNo) {
  setRows("ab");
  // Row 1 gets a preview value so a change caused by the Preview command would show up.
  dlg.indexList.setText(1, IndexColumn::Preview, u"b.new");
  dlg.indexList.setUndoAvailable(true);
  // The queued answer goes to the confirmation box; answering No must stop the preview before it
  // touches any row.
  kit.answerNext(MessageAnswer::No);
  command(kPreviewButton);
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text,
            u"If you apply this operation you will lose the undo of your last operation. Do you want to continue?");
  EXPECT_EQ(kit.messages[0].caption, u"Confirmation...");
  EXPECT_EQ(kit.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(kit.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(dlg.indexList.undoAvailable());
  EXPECT_EQ(dlg.indexList.row(1).SourcePath, u"/src/b");
  EXPECT_EQ(dlg.indexList.row(1).Preview, u"b.new");
}

TEST_F(MainDlgCommands, ListMenusOpenAtTheCursorOnlyWithAMarkedRow) {
  struct Case {
    const char* name;
    bool indexList;
    bool marked;
    bool hitRow;
    bool shown;
  };
  const Case cases[] = {
      {"index list, click on a row", true, true, true, true},
      {"index list, click below the rows", true, true, false, false},
      {"index list, nothing marked", true, false, true, false},
      {"source list, click on a row", false, true, true, true},
      {"source list, click below the rows", false, true, false, false},
      {"source list, nothing marked", false, false, true, false},
  };
  // Two rows and two sources, so marked row 1 exists in both lists.
  setRows("ab");
  setSources(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit.menus.clear();
    const std::optional<std::size_t> marked = c.marked ? std::optional<std::size_t>(1) : std::nullopt;
    if (c.indexList) {
      dlg.indexList.setMarkedRow(marked);
      dlg.onIndexListContextMenu(c.hitRow);
      // When the menu is refused, the marked row is cleared as well: in "click below the rows" a
      // row was marked beforehand and must be gone afterwards.
      EXPECT_EQ(dlg.indexList.markedRow().has_value(), c.shown);
    } else {
      dlg.sourceList.setMarkedRow(marked);
      dlg.onSourceListContextMenu(c.hitRow);
      EXPECT_EQ(dlg.sourceList.markedRow().has_value(), c.shown);
    }
    ASSERT_EQ(kit.menus.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(kit.menus[0].place, MenuPlace::AtCursor);
    // The first item tells the two menus apart.
    EXPECT_EQ(kit.menus[0].items.front().text, c.indexList ? u"Open Directory" : u"Preview");
  }
}

TEST_F(MainDlgCommands, DropDownAndTreeMenusOpenInTheirPlaces) {
  struct Case {
    const char* name;
    std::function<void(CMainDlg&)> open;
    MenuPlace place;
    int control;
    std::vector<MenuItem> items;
  };
  // Items are compared by command only, so changes to the menu text do not break this table.
  const Case cases[] = {
      {"format", [](CMainDlg& d) { d.onCommand(kFormatHelpButton); }, MenuPlace::BelowControl, kFormatHelpButton,
       formatMenu()},
      {"quick locations", [](CMainDlg& d) { d.onCommand(kQuickLocationsButton); }, MenuPlace::BelowControl,
       kQuickLocationsButton, quickLocationsMenu()},
      {"project", [](CMainDlg& d) { d.onCommand(kLoadButton); }, MenuPlace::BelowControl, kLoadButton,
       projectMenu()},
      {"tree while files", [](CMainDlg& d) { d.onTreeContextMenu(); }, MenuPlace::BelowTreeSelection, kFolderTree,
       folderTreeMenu(true)},
      {"tree while folders",
       [](CMainDlg& d) {
         // Type 0 selects the folder variant of the tree menu; this is the last case, so the
         // change does not leak into earlier ones.
         d.settings.Type = 0;
         d.onTreeContextMenu();
       },
       MenuPlace::BelowTreeSelection, kFolderTree, folderTreeMenu(false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit.menus.clear();
    c.open(dlg);
    ASSERT_EQ(kit.menus.size(), 1u);
    EXPECT_EQ(kit.menus[0].place, c.place);
    EXPECT_EQ(kit.menus[0].control, c.control);
    ASSERT_EQ(kit.menus[0].items.size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(kit.menus[0].items[i].command, c.items[i].command);
  }
}

TEST_F(MainDlgCommands, TheChosenMenuItemRunsAsItsCommand) {
  setRows("abc", "a");
  dlg.indexList.setMarkedRow(0);
  kit.control(kStepEdit).text = u"1";
  // chooseNextMenuItem queues the command the next popup returns; "Move Down" with step 1 takes a
  // from index 0 to 1, giving "ba*c".
  kit.chooseNextMenuItem(kDownButton);  // "Move Down" behaves as the button
  dlg.onIndexListContextMenu(true);
  EXPECT_EQ(rows(), "ba*c");

  kit.chooseNextMenuItem(kMenuFormatSong);
  command(kFormatHelpButton);
  EXPECT_EQ(dlg.settings.Format, u"Song /i");

  // A choice of 0 stands for closing the menu; the format must stay as the previous case left it
  // and no message may appear.
  kit.chooseNextMenuItem(0);  // closed without a choice
  command(kFormatHelpButton);
  EXPECT_EQ(dlg.settings.Format, u"Song /i");
  EXPECT_TRUE(kit.messages.empty());
}

TEST_F(MainDlgCommands, FormatPresetsRewriteEveryField) {
  const std::pair<int, const char16_t*> presets[] = {
      {kMenuFormatIndex, u"/i"},         {kMenuFormatNameIndex, u"/n - /i"}, {kMenuFormatIndexName, u"/i - /n"},
      {kMenuFormatImage, u"IMAGE000/i"}, {kMenuFormatTrack, u"Track/i"},     {kMenuFormatSong, u"Song /i"},
  };
  // StartFrom and Destination in settings are what the fields must show again after each preset.
  dlg.settings.StartFrom = u"7";
  dlg.destination.Destination = u"/dest";
  for (const auto& [number, format] : presets) {
    setFormat(u"typed /n");
    kit.control(kStartFromEdit).text = u"99";  // typed, not yet taken
    // The preset replaces the format and shows all fields again from settings, so the typed but
    // not yet taken "99" gives way to the stored "7".
    command(number);
    EXPECT_EQ(dlg.settings.Format, format);
    EXPECT_EQ(kit.control(kFormatEdit).text, format);
    EXPECT_EQ(kit.control(kStartFromEdit).text, u"7");
    EXPECT_EQ(kit.control(kDestinationEdit).text, u"/dest");
  }
}

TEST_F(MainDlgCommands, FormatHelp) {
  // The help command shows one fixed message box; the text is compared exactly.
  command(kMenuFormatHelp);
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text,
            u"     /i\tSet number here\n     /n\tSet file name here\n\nExample1:     IMAGE00 /i\nExample2:     /i "
            u"Song /n\n\nAt least one /i expression must be used.");
  EXPECT_EQ(kit.messages[0].caption, u"Format Help");
  EXPECT_EQ(kit.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(kit.messages[0].buttons, MessageButtons::Ok);
}

TEST_F(MainDlgCommands, AutomaticFlipsWithItsCheckMark) {
  // Each command flips AutomaticDigit between 1 and 0 and the check box follows it.
  dlg.settings.AutomaticDigit = 1;
  command(kAutomaticCheck);
  EXPECT_EQ(dlg.settings.AutomaticDigit, 0);
  EXPECT_FALSE(kit.control(kAutomaticCheck).checked);
  command(kAutomaticCheck);
  EXPECT_EQ(dlg.settings.AutomaticDigit, 1);
  EXPECT_TRUE(kit.control(kAutomaticCheck).checked);
}

TEST_F(MainDlgCommands, NumbersAndLettersStartAfresh) {
  struct Case {
    int command;
    std::int32_t numeric;
    const char16_t* start;
  };
  // Letters resets StartFrom to "A" and Numeric to 0; Numbers resets it to "1" and Numeric to 1.
  // The radio buttons mirror Numeric and the format edit is shown again from settings.
  for (const Case& c : {Case{kLettersRadio, 0, u"A"}, Case{kNumbersRadio, 1, u"1"}}) {
    dlg.settings.StartFrom = u"12";
    setFormat(u"typed");
    command(c.command);
    EXPECT_EQ(dlg.settings.Numeric, c.numeric);
    EXPECT_EQ(dlg.settings.StartFrom, c.start);
    EXPECT_EQ(kit.control(kStartFromEdit).text, c.start);
    EXPECT_EQ(kit.control(kFormatEdit).text, dlg.settings.Format);
    EXPECT_EQ(kit.control(kNumbersRadio).checked, c.numeric == 1);
    EXPECT_EQ(kit.control(kLettersRadio).checked, c.numeric == 0);
  }
}

TEST_F(MainDlgCommands, ChoosingTheDestination) {
  struct Case {
    const char* name;
    std::optional<Text> chosen;
    Text destination;
    bool warned;
  };
  const Text current = folder.path();
  // Paths compare exactly: a trailing separator, another letter case or a
  // folder inside the current one is another folder.
  const Case cases[] = {
      {"cancelled", std::nullopt, u"/old", false},
      {"the current folder", current, u"/old", true},
      {"with a trailing separator", current + u"/", current + u"/", false},
      {"in another letter case", toAsciiUpper(current), toAsciiUpper(current), false},
      {"inside the current folder", current + u"/sub", current + u"/sub", false},
  };
  // Each case starts from "/old" in both the setting and the edit box, so an unchanged "/old"
  // means the choice was dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit.messages.clear();
    dlg.destination.Destination = u"/old";
    kit.control(kDestinationEdit).text = u"/old";
    // nullopt stands for a cancelled chooser: nothing changes and no warning appears.
    kit.chooseNextPath(c.chosen);
    command(kDestinationButton);
    EXPECT_EQ(kit.folderChooserTitles.back(), u"Please select target directory:");
    EXPECT_EQ(dlg.destination.Destination, c.destination);
    EXPECT_EQ(kit.control(kDestinationEdit).text, c.destination);
    ASSERT_EQ(kit.messages.size(), c.warned ? 1u : 0u);
    if (!c.warned) continue;
    EXPECT_EQ(kit.messages[0].text, u"Destination path cannot be same as Source path");
    EXPECT_EQ(kit.messages[0].caption, u"Kavrin");
    EXPECT_EQ(kit.messages[0].icon, MessageIcon::Warning);
  }
}

TEST_F(MainDlgCommands, TheDestinationChooserOpensAtTheDestinationOrElseTheCurrentFolder) {
  std::filesystem::create_directory(folder.native("dest"));
  // The chooser starts at the destination when that folder exists, otherwise at the current
  // folder; an empty destination counts as missing.
  const std::pair<Text, Text> cases[] = {
      {folder.path("dest"), folder.path("dest")},
      {folder.path("gone"), folder.path()},
      {u"", folder.path()},
  };
  for (const auto& [destination, start] : cases) {
    SCOPED_TRACE(toUtf8(destination));
    dlg.destination.Destination = destination;
    kit.control(kDestinationEdit).text = destination;
    command(kDestinationButton);
    EXPECT_EQ(kit.folderChooserStarts.back(), start);
  }
}

TEST_F(MainDlgCommands, TemplateFieldsAreCheckedAsTheUserTypes) {
  struct Case {
    int field;
    const char16_t* typed;
    bool refused;
    const char16_t* shown;
  };
  // The cases build on each other: a refused entry must put back what the previous accepted case
  // left, so "/i*" shows "/i - /n" again.
  dlg.settings.Format = u"/i";
  dlg.settings.Suffix = u"";
  const Case cases[] = {
      {kFormatEdit, u"/i - /n", false, u"/i - /n"},
      {kFormatEdit, u"/i*", true, u"/i - /n"},
      {kSuffixEdit, u"jpg", false, u"jpg"},
      {kSuffixEdit, u"jp?", true, u"jpg"},
      {kStartFromEdit, u"12", false, u"12"},
      {kStartFromEdit, u"12x", true, u"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.typed));
    kit.balloons.clear();
    dlg.openBalloon = 0;
    kit.control(c.field).text = c.typed;
    command(c.field);
    EXPECT_EQ(kit.control(c.field).text, c.shown);
    ASSERT_EQ(kit.balloons.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(kit.balloons[0].control, c.field);
      EXPECT_EQ(dlg.openBalloon, kit.balloons[0].handle);  // the next keystroke closes it
    }
  }
  // Refused typing never reaches settings; only the accepted values remain.
  EXPECT_EQ(dlg.settings.Format, u"/i - /n");
  EXPECT_EQ(dlg.settings.Suffix, u"jpg");
}

TEST_F(MainDlgCommands, AboutAndFixNameOpenTheFrontEndsDialogs) {
  // With no hook set both commands must do nothing, and must not fail.
  command(kAboutButton);  // no hook: nothing happens
  command(kFixNameButton);
  std::vector<std::string> opened;
  dlg.showAbout = [&] { opened.push_back("about"); };
  dlg.showFixName = [&] { opened.push_back("fix name"); };
  command(kAboutButton);
  command(kFixNameButton);
  EXPECT_EQ(opened, (std::vector<std::string>{"about", "fix name"}));
}

TEST_F(MainDlgCommands, TheMarkedRowsFileGoesToTheShell) {
  struct Case {
    const char* name;
    std::int32_t changeDestination;
    bool undoAvailable;
    Text sourcePath;
    const char* file;
  };
  // The file handed to the shell: with undo available and renaming in place (ChangeDestination 0),
  // the preview name replaces the file name in the source folder, e.g. "/photos/a.jpg" becomes
  // "/photos/new.jpg". Without undo, or when copying into the destination, the source path is used
  // as it is.
  const Case cases[] = {
      {"renamed in place", 0, true, u"/photos/a.jpg", "/photos/new.jpg"},
      {"not renamed or undone", 0, false, u"/photos/a.jpg", "/photos/a.jpg"},
      {"copied into the destination", 1, true, u"/photos/a.jpg", "/photos/a.jpg"},
      {"renamed, no folder in the path", 0, true, u"a.jpg", "new.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.calls.clear();
    dlg.indexList.clearAll();
    IndexItem item;
    item.SourcePath = c.sourcePath;
    item.Preview = u"new.jpg";
    dlg.indexList.insertRow(0, std::move(item));
    // An empty row is put in front, so the real item sits at index 1 and the mark must select it,
    // not just the first row.
    dlg.indexList.insertRow(0, IndexItem{});
    dlg.indexList.setMarkedRow(1);
    dlg.indexList.setUndoAvailable(c.undoAvailable);
    dlg.destination.ChangeDestination = c.changeDestination;
    command(kMenuIndexOpenDirectory);
    dlg.onIndexListDoubleClick();
    // The menu command shows the file in the file manager and the double click opens it, in that
    // order.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{std::string("show ") + c.file, std::string("open ") + c.file}));
  }
}

TEST_F(MainDlgCommands, ListActionsWithoutAMarkedRowOrShellStartNothing) {
  // Three ways to have nothing to act on: an empty list, a row without a mark, and below, a null
  // shell even with a row marked.
  command(kMenuIndexOpenDirectory);  // empty list
  dlg.onIndexListDoubleClick();
  setRows("a");
  dlg.onIndexListDoubleClick();  // no row marked
  EXPECT_TRUE(shell.calls.empty());

  dlg.shell = nullptr;
  dlg.indexList.setMarkedRow(0);
  dlg.onIndexListDoubleClick();
  command(kMenuExploreCurrent);
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(MainDlgCommands, ExploreOpensTheCurrentFolderAndTheDestination) {
  ::mkdir(folder.native("dest").c_str(), 0755);
  dlg.destination.Destination = folder.path("dest");
  command(kMenuExploreCurrent);
  command(kExploreButton);
  // Explore Current opens the current folder and the Explore button opens the destination, each
  // once and in the order issued.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"open " + folder.native(), "open " + folder.native("dest")}));
  EXPECT_TRUE(kit.balloons.empty());
}

TEST_F(MainDlgCommands, ExploringAMissingDestinationReportsItAndStartsNothing) {
  // An empty path and a path that does not exist must both be reported the same way.
  for (const Text& destination : {Text(), folder.path("gone")}) {
    kit.balloons.clear();
    dlg.destination.Destination = destination;
    // Set beforehand so the test can see that a failed explore clears any earlier error detail.
    dlg.errorDetail = u"left over";
    command(kExploreButton);
    ASSERT_EQ(kit.balloons.size(), 1u);
    EXPECT_EQ(kit.balloons[0].control, kDestinationEdit);
    EXPECT_EQ(kit.balloons[0].icon, BalloonIcon::Error);
    EXPECT_EQ(kit.balloons[0].title, u"Destination Error");
    EXPECT_EQ(kit.balloons[0].text, u"Destination path not found!");
    EXPECT_EQ(dlg.openBalloon, 0);  // moving the window leaves it up
    EXPECT_TRUE(dlg.errorDetail.empty());
  }
  EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
}  // namespace kavrin::testing
