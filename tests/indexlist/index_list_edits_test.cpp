// Inserting, removing, clearing and giving up the undo on the index list,
// with what its observers and the duplicate test see of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "indexlist/index_list.h"
#include "platform/path.h"

namespace kavrin {
namespace {


// Index and SourcePath both hold the path, OldName holds its file name and Preview a fixed text,
// which later tests use to build repointed paths such as /d/No Info.
IndexItem item(Text path, bool selected = false, bool checked = false) {
  IndexItem it;
  it.Index = path;
  it.OldName = fileName(path);
  it.Preview = u"No Info";
  it.SourcePath = std::move(path);
  it.selected = selected;
  it.checked = checked;
  return it;
}

// Converted to UTF-8 so that failure output is readable.
std::vector<std::string> paths(const IndexList& list) {
  std::vector<std::string> out;
  for (const IndexItem& r : list.rows()) out.push_back(toUtf8(r.SourcePath));
  return out;
}

// Records every kind of notification as text, with inclusive row ranges written as "a-b"; it
// registers on construction and unregisters on destruction.
class Recorder : public IndexListObserver {
 public:
  explicit Recorder(IndexList& list) : list_(list) { list_.addObserver(this); }
  ~Recorder() override { list_.removeObserver(this); }
  std::vector<std::string> events;

 private:
  static std::string range(std::size_t a, std::size_t b) {
    return std::to_string(a) + "-" + std::to_string(b);
  }
  void rowsAboutToBeInserted(std::size_t a, std::size_t b) override { events.push_back("will insert " + range(a, b)); }
  void rowsInserted(std::size_t a, std::size_t b) override { events.push_back("inserted " + range(a, b)); }
  void rowsAboutToBeRemoved(std::size_t a, std::size_t b) override { events.push_back("will remove " + range(a, b)); }
  void rowsRemoved(std::size_t a, std::size_t b) override { events.push_back("removed " + range(a, b)); }
  void rowsChanged(std::size_t a, std::size_t b) override { events.push_back("changed " + range(a, b)); }
  void rowsAboutToBeReordered() override { events.push_back("will reorder"); }
  void rowsReordered(std::span<const std::size_t>) override { events.push_back("reordered"); }
  void aboutToReset() override { events.push_back("will reset"); }
  void reset() override { events.push_back("reset"); }
  void undoAvailabilityChanged(bool available) override {
    events.push_back(available ? "undo on" : "undo off");
  }

  IndexList& list_;
};

// /d/a selected, /d/b, /d/a again (checked), /d/c (checked); undo available,
// two failed rows from the last test pass.
class IndexListEdits : public ::testing::Test {
 protected:
  // Tests that run several cases call clearAll and then this again to rebuild the same four rows,
  // the undo flag and the error count.
  void SetUp() override {
    list.insertRows(0, {item(u"/d/a", true), item(u"/d/b"), item(u"/d/a", false, true),
                        item(u"/d/c", false, true)});
    list.setUndoAvailable(true);
    list.setTestErrorCount(2);
  }
  IndexList list;
};

TEST_F(IndexListEdits, InsertLandsInRangeAndTheMarkStaysWithItsRow) {
  // A row inserted at or before the mark pushes it down by the number of rows added, a row
  // inserted after it leaves it in place, and a position past the end appends; for example, three
  // rows at 0 with the mark at 2 move the mark to 5.
  struct Case { const char* name; std::optional<std::size_t> marked; std::size_t at; std::size_t rows;
                std::size_t landed; std::optional<std::size_t> markedAfter; };
  const Case cases[] = {
      {"AtTheMark", 2, 2, 1, 2, 3},
      {"BeforeTheMark", 2, 0, 3, 0, 5},
      {"AfterTheMark", 2, 3, 2, 3, 2},
      {"BeyondTheEndAppends", 1, 99, 1, 4, 1},
      {"NoMark", std::nullopt, 0, 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexList fresh;
    fresh.insertRows(0, {item(u"/x/0"), item(u"/x/1"), item(u"/x/2"), item(u"/x/3")});
    fresh.setMarkedRow(c.marked);
    std::vector<IndexItem> added(c.rows, item(u"/new"));
    // A single row goes through insertRow and several through insertRows; both answer the position
    // where the rows landed, 4 for the request at 99.
    const std::size_t landed = c.rows == 1 ? fresh.insertRow(c.at, added[0]) : fresh.insertRows(c.at, added);
    EXPECT_EQ(landed, c.landed);
    EXPECT_EQ(fresh.row(landed).SourcePath, u"/new");
    EXPECT_EQ(fresh.markedRow(), c.markedAfter);
  }
}

TEST_F(IndexListEdits, BulkInsertIsOneNotification) {
  Recorder recorder(list);
  list.insertRows(1, {item(u"/e/1"), item(u"/e/2"), item(u"/e/3")});
  // Three rows at 1 are announced once as the inclusive range 1-3 rather than row by row.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"will insert 1-3", "inserted 1-3"}));
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/d/a", "/e/1", "/e/2", "/e/3", "/d/b", "/d/a", "/d/c"}));
}

TEST_F(IndexListEdits, DuplicateTestFollowsEveryKindOfEdit) {
  struct Case {
    const char* name;
    std::function<void(IndexList&)> edit;
    std::vector<Text> present;
    std::vector<Text> absent;
  };
  // Untouched shows the lookup is exact: /d/A, /d and /d/ are not /d/a; the duplicate case removes
  // only row 0, so /d/a stays present through row 2.
  const Case cases[] = {
      {"Untouched", [](IndexList&) {}, {u"/d/a", u"/d/b", u"/d/c"}, {u"/d/A", u"/d", u"/d/"}},
      {"Insert", [](IndexList& l) { l.insertRow(0, item(u"/d/x")); }, {u"/d/x"}, {}},
      {"SetSourcePath", [](IndexList& l) { l.setText(1, IndexColumn::SourcePath, u"/d/y"); },
       {u"/d/y", u"/d/a"}, {u"/d/b"}},
      {"SetOtherText", [](IndexList& l) { l.setText(1, IndexColumn::OldName, u"/d/z"); },
       {u"/d/b"}, {u"/d/z"}},
      {"RemoveOneOfTwoDuplicates", [](IndexList& l) { l.removeSelected(); },
       {u"/d/a", u"/d/b", u"/d/c"}, {}},
      {"RemoveChecked", [](IndexList& l) { l.removeChecked(); },
       {u"/d/a", u"/d/b"}, {u"/d/c"}},
      {"RemoveBothDuplicates",
       [](IndexList& l) { l.setSelected(2, true); l.removeSelected(); },
       {u"/d/b", u"/d/c"}, {u"/d/a"}},
      {"ClearAll", [](IndexList& l) { l.clearAll(); }, {}, {u"/d/a", u"/d/b", u"/d/c"}},
      {"EditRows",
       [](IndexList& l) {
         // Rows 0 and 1 are both edited, so the range is inclusive, and /d/a stays present through
         // the untouched row 2.
         l.editRows(0, 1, [](IndexItem& it) { it.SourcePath += u"2"; });
       },
       {u"/d/a", u"/d/a2", u"/d/b2"}, {u"/d/b"}},
      {"GiveUpUndoRepoints",
       [](IndexList& l) {
         l.setText(3, IndexColumn::Preview, u"c.new");
         // Each repointed row takes the folder of its source path and its Preview, giving /d/c.new
         // for row 3 and /d/No Info for the others.
         l.giveUpUndo([](const IndexItem&) { return true; });
       },
       {u"/d/No Info", u"/d/c.new"}, {u"/d/a", u"/d/b", u"/d/c"}},
      {"MovesAndSortKeepPaths",
       [](IndexList& l) {
         l.moveSelectedDown(2);
         l.sortByColumn(IndexColumn::SourcePath);
       },
       {u"/d/a", u"/d/b", u"/d/c"}, {}},
  };
  // The list counts its paths when first asked: edits before that and
  // edits after it must both leave the right answers.
  for (const bool askedBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (askedBefore ? ", asked before the edit" : ""));
      // Restores the fixture for every case and both passes, so the cases do not affect each
      // other.
      list.clearAll();
      SetUp();
      if (askedBefore) {
        // Asking once before the edit makes the list build its answers first, so the edit must
        // keep them up to date.
        EXPECT_FALSE(list.containsSourcePath(u"/d/x"));
      }
      c.edit(list);
      for (const Text& p : c.present) EXPECT_TRUE(list.containsSourcePath(p)) << toUtf8(p);
      for (const Text& p : c.absent) EXPECT_FALSE(list.containsSourcePath(p)) << toUtf8(p);
    }
  }
}

// The revision tells a pass whether the rows it named are still the same
// rows from the same sources in the same order.
TEST_F(IndexListEdits, RevisionChangesExactlyWithWhatNamesComeFrom) {
  struct Case {
    const char* name;
    std::function<void(IndexList&)> edit;
    bool changes;
  };
  // Edits to the rows, their order, OldName, Preview or SourcePath must change the revision;
  // Result, Index, checks, selection and the move that stays must leave it.
  const Case cases[] = {
      {"Insert", [](IndexList& l) { l.insertRow(9, item(u"/d/x")); }, true},
      {"RemoveSelected", [](IndexList& l) { l.removeSelected(); }, true},
      {"RemoveChecked", [](IndexList& l) { l.removeChecked(); }, true},
      {"RemoveRows", [](IndexList& l) { l.removeRows({1}); }, true},
      {"ClearAll", [](IndexList& l) { l.clearAll(); }, true},
      {"Sort", [](IndexList& l) { l.sortByColumn(IndexColumn::SourcePath); }, true},
      {"MoveDown", [](IndexList& l) { l.moveSelectedDown(1); }, true},
      {"SetOldName", [](IndexList& l) { l.setText(0, IndexColumn::OldName, u"z"); }, true},
      {"SetPreview", [](IndexList& l) { l.setText(0, IndexColumn::Preview, u"z"); }, true},
      {"EditOldName", [](IndexList& l) { l.editRows(1, 1, [](IndexItem& it) { it.OldName += u"2"; }); },
       true},
      {"EditSourcePath",
       [](IndexList& l) { l.editRows(1, 1, [](IndexItem& it) { it.SourcePath += u"2"; }); }, true},
      {"GiveUpUndoRepoints",
       [](IndexList& l) { l.giveUpUndo([](const IndexItem&) { return true; }); }, true},
      {"SetResult", [](IndexList& l) { l.setText(0, IndexColumn::Result, u"OK"); }, false},
      {"EditResultsAndPreviews",
       [](IndexList& l) {
         l.editRows(0, 3, [](IndexItem& it) {
           it.Result = u"OK";
           it.Preview = u"new";
           it.Index = u"7";
         });
       },
       false},
      {"ChecksAndSelection",
       [](IndexList& l) {
         l.setAllChecked(true);
         l.setSelected(1, true);
         l.setAllSelected(false);
       },
       false},
      {"MoveThatStays", [](IndexList& l) { l.moveRow(1, 1, 4); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.clearAll();
    SetUp();
    // Compared only for change, not by how much, so the exact increment is left open.
    const std::uint64_t before = list.revision();
    c.edit(list);
    EXPECT_EQ(list.revision() != before, c.changes);
  }
}

TEST_F(IndexListEdits, RemoveSelectedReportsOneBlockAsRemovalAndScatteredRowsAsReset) {
  // The mark is on /d/b, which survives the removal, yet it is expected to be cleared afterwards.
  list.setMarkedRow(1);
  {
    Recorder recorder(list);
    list.removeSelected();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"will remove 0-0", "removed 0-0"}));
  }
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/d/b", "/d/a", "/d/c"}));
  EXPECT_FALSE(list.markedRow().has_value());

  // Rows 0 and 2 of the three are not adjacent, so the removal is reported as a reset.
  list.setSelected(0, true);
  list.setSelected(2, true);
  Recorder recorder(list);
  list.removeSelected();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"will reset", "reset"}));
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/d/a"}));
  // The list is not emptied, so the undo and the failed-row count survive.
  EXPECT_TRUE(list.undoAvailable());
  EXPECT_EQ(list.testErrorCount(), 2);
}

TEST_F(IndexListEdits, RemoveSelectedWithNothingSelectedChangesNothing) {
  list.setSelected(0, false);
  list.setMarkedRow(2);
  Recorder recorder(list);
  list.removeSelected();
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(list.size(), 4u);
  // With nothing selected, the mark stays on row 2 and no notification is sent.
  EXPECT_EQ(list.markedRow(), 2u);
}

TEST_F(IndexListEdits, EmptyingTheListGivesUpTheUndo) {
  const std::vector<std::pair<const char*, std::function<void(IndexList&)>>> removals = {
      {"RemoveSelected", [](IndexList& l) { l.setAllSelected(true); l.removeSelected(); }},
      {"RemoveChecked", [](IndexList& l) { l.setAllChecked(true); l.removeChecked(); }},
      {"ClearAll", [](IndexList& l) { l.clearAll(); }},
  };
  for (const auto& [name, remove] : removals) {
    SCOPED_TRACE(name);
    list.clearAll();
    SetUp();
    list.setMarkedRow(0);
    Recorder recorder(list);
    // Each way of emptying the list must also turn off the undo exactly once, zero the error count
    // and clear the mark.
    remove(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.undoAvailable());
    EXPECT_EQ(list.testErrorCount(), 0);
    EXPECT_FALSE(list.markedRow().has_value());
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "undo off"), 1);
  }
}

TEST_F(IndexListEdits, RemoveCheckedDeselectsAllAndDropsTheCheckedRows) {
  list.setMarkedRow(1);
  // Rows 2 and 3 are checked and removed, and the call answers true because rows were removed.
  EXPECT_TRUE(list.removeChecked());
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/d/a", "/d/b"}));
  EXPECT_FALSE(list.row(0).selected);
  EXPECT_FALSE(list.markedRow().has_value());
}

TEST_F(IndexListEdits, RemoveCheckedWithoutACheckedRowChangesNothing) {
  for (bool emptyList : {false, true}) {
    SCOPED_TRACE(emptyList ? "empty list" : "nothing checked");
    // Covers both the list without a checked row and the empty list; in either case the selection
    // set next must survive.
    if (emptyList) list.clearAll();
    else list.setAllChecked(false);
    list.setAllSelected(true);
    const std::vector<std::string> before = paths(list);
    Recorder recorder(list);
    EXPECT_FALSE(list.removeChecked());
    EXPECT_EQ(paths(list), before);
    EXPECT_TRUE(std::all_of(list.rows().begin(), list.rows().end(), [](const IndexItem& r) { return r.selected; }));
    EXPECT_TRUE(recorder.events.empty());
  }
}

// Only the rows the rename did are re-pointed: the predicate stands for the
// operation record (none in destination mode, where nothing was renamed).
TEST_F(IndexListEdits, GiveUpUndoRepointsOnlyTheRowsTheRenameDid) {
  for (bool destinationMode : {false, true}) {
    SCOPED_TRACE(destinationMode ? "destination mode" : "in place");
    // In place every row except /d/c counts as renamed, and in destination mode no row does.
    const auto renamed = [&](const IndexItem& row) { return !destinationMode && row.SourcePath != u"/d/c"; };
    list.clearAll();
    SetUp();
    list.setText(1, IndexColumn::Preview, u"b.new");
    // The bare row has no folder, so in place it is repointed to its Preview text as it stands.
    list.insertRow(4, item(u"bare"));
    list.setText(4, IndexColumn::Preview, u"bare.new");
    // Attached before the last preview change, so it also sees that change, and "undo off" must be
    // the last notification.
    Recorder recorder(list);
    list.setText(3, IndexColumn::Preview, u"c.new");
    list.giveUpUndo(renamed);
    EXPECT_FALSE(list.undoAvailable());
    EXPECT_EQ(recorder.events.back(), "undo off");
    const IndexItem& moved = list.row(1);
    EXPECT_EQ(moved.SourcePath, destinationMode ? u"/d/b" : u"/d/b.new");
    EXPECT_EQ(moved.OldName, destinationMode ? u"b" : u"b.new");
    EXPECT_EQ(moved.Preview, u"b.new");
    // Index and Preview are kept; only SourcePath and OldName follow the rename.
    EXPECT_EQ(moved.Index, u"/d/b");
    EXPECT_EQ(list.row(4).SourcePath, destinationMode ? u"bare" : u"bare.new");
    EXPECT_EQ(list.row(3).SourcePath, u"/d/c");  // not done by the rename: stays
  }
}

TEST_F(IndexListEdits, GiveUpUndoWithoutUndoChangesNoRow) {
  const auto every = [](const IndexItem&) { return true; };
  list.setUndoAvailable(false);
  list.setText(1, IndexColumn::Preview, u"b.new");
  Recorder recorder(list);
  // Without an undo there is nothing to give up, so no row is repointed and no notification is
  // sent, even though every row matches.
  list.giveUpUndo(every);
  EXPECT_EQ(list.row(1).SourcePath, u"/d/b");
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(IndexListEdits, CheckAllKeepsSelectionAndOrder) {
  list.setAllChecked(true);
  for (const IndexItem& r : list.rows()) EXPECT_TRUE(r.checked);
  list.setAllChecked(false);
  for (const IndexItem& r : list.rows()) EXPECT_FALSE(r.checked);
  EXPECT_TRUE(list.row(0).selected);
  // Checking and unchecking every row leave the selection and the order as they were.
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/d/a", "/d/b", "/d/a", "/d/c"}));
}

TEST(IndexListText, KeepsLongTextsWhole) {
  IndexList list;
  // A 601-character path checks that neither the stored text nor the lookup is cut short, and that
  // a 259-character prefix of it is not reported as present.
  const Text longPath = u"/" + Text(600, u'x');
  list.insertRow(0, item(longPath));
  EXPECT_EQ(list.row(0).SourcePath, longPath);
  EXPECT_TRUE(list.containsSourcePath(longPath));
  EXPECT_FALSE(list.containsSourcePath(longPath.substr(0, 259)));
}

}  // namespace
}  // namespace kavrin
