// The Qt table model over the index list, checked by Qt's own model tester
// while the list goes through every kind of edit.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "ui/qt/index_list_model.h"
#include "ui/qt/index_list_view.h"

namespace kavrin {
namespace {

// Collects what the model tester reports: it runs in Warning mode, so each broken model rule
// arrives here as a message, and TearDown turns any collected message into a test failure.
QStringList complaints;

// Keeps warnings, critical and fatal messages; debug and info output is ignored.
void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) complaints.append(message);
}

// Builds a row whose Index and Old Name are both the given name and whose source path is "/d/"
// plus it, so item(u"c") has the path "/d/c" that the first test reads back at row 2, column 4.
IndexItem item(const char16_t* name, bool selected = false, bool checked = false) {
  IndexItem it;
  it.Index = name;
  it.OldName = name;
  it.Preview = u"No Info";
  it.SourcePath = Text(u"/d/") + name;
  it.selected = selected;
  it.checked = checked;
  return it;
}

class IndexListModelTest : public ::testing::Test {
 protected:
  // The handler goes in before the rows are inserted, so the tester's checks of this first insert
  // are collected too; rows b and d start selected, c starts checked.
  void SetUp() override {
    complaints.clear();
    previous_ = qInstallMessageHandler(collect);
    list.insertRows(0, {item(u"a"), item(u"b", true), item(u"c", false, true), item(u"d", true)});
  }
  // The previous handler is restored before checking, so the failure report itself goes through
  // the normal output.
  void TearDown() override {
    qInstallMessageHandler(previous_);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(u'\n').toStdString();
  }

  // The cell's display text, as a view would draw it.
  QString text(int row, int column) const { return model.index(row, column).data().toString(); }

  IndexList list;
  // Members build in declaration order: the list exists before the model wraps it, and the tester
  // attaches to a finished model; they are destroyed in reverse, tester first.
  IndexListModel model{list};
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};

 private:
  QtMessageHandler previous_ = nullptr;
};

TEST_F(IndexListModelTest, ShowsColumnsTextsAndCheckBoxes) {
  ASSERT_EQ(model.columnCount(), 5);
  const char* titles[] = {"Index", "Old Name", "Preview", "Result", "Source Path"};
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(titles[c]));
  // The Result text holds a character beyond the 16-bit range; the next check compares it with the
  // same text spelled as UTF-8 bytes, so the UTF-16 conversion must keep the surrogate pair whole.
  list.setText(0, IndexColumn::Result, u"\u00e9t\u00e9 \U0001F600");
  EXPECT_EQ(text(0, 1), "a");
  EXPECT_EQ(text(0, 3), QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80"));
  EXPECT_EQ(text(2, 4), "/d/c");
  // Only column 0 carries a check box; row 2 is "c", made checked in SetUp.
  EXPECT_EQ(model.index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
}

TEST_F(IndexListModelTest, CheckBoxClickReachesTheList) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Setting the check state through the model must reach the list's row and announce exactly one
  // change.
  EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(list.row(0).checked);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(list.row(2).checked);
  // The model accepts only check states, and only in column 0: other columns and the edit role are
  // refused.
  EXPECT_FALSE(model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(0, 0), "x", Qt::EditRole));
}

// Each edit below must send the model signals that match what the list did; any mismatch shows up
// as a tester message and fails in TearDown.
TEST_F(IndexListModelTest, FollowsEveryEdit) {
  list.insertRow(2, item(u"e"));
  list.insertRows(0, {item(u"f"), item(u"g"), item(u"h")});
  list.insertRows(list.size(), {item(u"i"), item(u"j")});
  // 4 rows from SetUp, plus 1, 3 and 2 inserted, give 10; "e" went in at row 2 and the three rows
  // put in front push it to row 5.
  ASSERT_EQ(model.rowCount(), 10);
  EXPECT_EQ(text(5, 1), "e");
  list.setAllChecked(true);
  list.moveSelectedUp(2);
  list.moveSelectedDown(list.size() + 100);
  list.sortByColumn(IndexColumn::OldName);
  list.sortByColumn(IndexColumn::Index);
  list.removeSelected();  // the two moved rows, stacked at the bottom: one block
  ASSERT_EQ(model.rowCount(), 8);
  // Rows 0 and 3 are not next to each other, so they leave in two separate removals.
  list.setSelected(0, true);
  list.setSelected(3, true);
  list.removeSelected();  // two blocks
  list.setChecked(1, true);
  list.setSelected(list.size() - 1, true);
  list.removeSelected();  // the last row
  // A single text change outside the check column, after which the list is emptied and filled
  // again.
  list.setText(0, IndexColumn::SourcePath, u"/other");
  list.clearAll();
  EXPECT_EQ(model.rowCount(), 0);
  list.insertRows(0, {item(u"k")});
  EXPECT_EQ(text(0, 1), "k");
}

// Persistent indexes follow their rows only if the model updates them during sorts and moves
// rather than leaving them on old row numbers.
TEST_F(IndexListModelTest, PersistentIndexesMoveWithTheirRows) {
  const QPersistentModelIndex c(model.index(2, 4));
  const QPersistentModelIndex d(model.index(3, 0));
  list.sortByColumn(IndexColumn::OldName);  // descending: d c b a
  EXPECT_EQ(c.row(), 1);
  EXPECT_EQ(c.column(), 4);
  EXPECT_EQ(c.data().toString(), "/d/c");
  list.moveSelectedDown(1);  // selected b (row 2) and d (row 0)
  // Still "d" after the move: the persistent index followed d to its new row.
  EXPECT_EQ(d.data(Qt::DisplayRole).toString(), "d");
  EXPECT_EQ(text(d.row(), 1), "d");
  EXPECT_EQ(c.data().toString(), "/d/c");
}

TEST_F(IndexListModelTest, MovesAskTheViewToScroll) {
  // The signal's argument is the signed row count of the move: -3 for up by 3, +2 for down by 2.
  QSignalSpy scroll(&model, &IndexListModel::scrollByRowsRequested);
  list.moveSelectedUp(3);
  list.setAllSelected(false);
  list.moveSelectedDown(2);  // nothing selected: it scrolls all the same
  ASSERT_EQ(scroll.count(), 2);
  EXPECT_EQ(scroll.at(0).at(0).toInt(), -3);
  EXPECT_EQ(scroll.at(1).at(0).toInt(), 2);
}

}  // namespace
}  // namespace kavrin

// ---- The table view over the model ----

namespace kavrin {
namespace {

// The selection model gives rows in no fixed order; sorting lets them be compared with
// listSelection, which is ascending.
std::vector<int> sorted(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

class IndexListViewTest : public ::testing::Test {
 protected:
  // Six rows a to f in a 700 by 400 view; waiting for exposure lets clicks use the painted
  // geometry.
  void SetUp() override {
    std::vector<IndexItem> rows;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f"}) rows.push_back(item(name));
    list.insertRows(0, std::move(rows));
    view.resize(700, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  // The centre of the row's Old Name cell, in column 1, which has no check box.
  QPoint at(int row) const { return view.visualRect(model.index(row, 1)).center(); }
  // Six rows leave the bottom of a 400-pixel view empty, so this point lies on no row.
  QPoint belowTheRows() const { return QPoint(20, view.viewport()->height() - 5); }
  void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(view.viewport(), button, modifiers, at(row));
  }
  // A mouse-reason context menu event with local and global positions, sent straight to the
  // viewport.
  void contextMenuAt(QPoint pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view.viewport(), &event);
  }

  std::vector<int> listSelection() const {
    std::vector<int> rows;
    for (std::size_t r = 0; r < list.size(); ++r)
      if (list.row(r).selected) rows.push_back(static_cast<int>(r));
    return rows;
  }
  std::vector<int> viewSelection() const {
    std::vector<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) rows.push_back(index.row());
    return sorted(rows);
  }
  // -1 when nothing is marked, the same as the row of an invalid current index, so the two can be
  // compared directly.
  int marked() const { return list.markedRow() ? static_cast<int>(*list.markedRow()) : -1; }
  QStringList names(const std::vector<int>& rows) const {
    QStringList out;
    for (int row : rows) out << model.index(row, 1).data().toString();
    return out;
  }

  IndexList list;
  IndexListModel model{list};
  // Fatal mode: here a broken model rule stops the test at once instead of being collected.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  // Declared last so it is destroyed first, before the model it shows.
  IndexListView view{model};
};

// The Index column shows its numbers whole ("00..." hides them): five digits
// from the start, longer ones as soon as the list holds them, whether rows
// brought them or a preview wrote them.
TEST_F(IndexListViewTest, IndexColumnShowsItsNumbersWhole) {
  const auto fits = [this](int row) {
    return view.columnWidth(0) >= view.sizeHintForIndex(model.index(row, 0)).width();
  };
  // Lets the view's queued width updates run before the column is measured.
  const auto settle = [] { QCoreApplication::processEvents(); };
  list.editRows(0, 5, [](IndexItem& it) { it.Index = u"00001"; });
  settle();
  EXPECT_TRUE(fits(0));
  const int fiveDigits = view.columnWidth(0);

  list.editRows(5, 5, [](IndexItem& it) { it.Index = u"1000000"; });
  settle();
  EXPECT_TRUE(fits(5));
  // This row brings a nine-digit Index of its own, through an insert rather than an edit.
  list.insertRows(list.size(), {item(u"123456789")});
  settle();
  EXPECT_TRUE(fits(6));
  EXPECT_GT(view.columnWidth(0), fiveDigits);
  // It never narrows on its own: the user may have widened it.
  list.clearAll();
  settle();
  EXPECT_GT(view.columnWidth(0), fiveDigits);
}

TEST_F(IndexListViewTest, ClicksSelectAndMarkRowsInTheList) {
  click(1);
  EXPECT_EQ(listSelection(), std::vector<int>({1}));
  EXPECT_EQ(marked(), 1);
  click(3, Qt::ControlModifier);
  EXPECT_EQ(listSelection(), std::vector<int>({1, 3}));
  EXPECT_EQ(marked(), 3);
  // Shift extends from the anchor row 3 to row 5 while row 1 stays, giving 1, 3, 4 and 5.
  click(5, Qt::ShiftModifier);  // Qt's table keeps what the Ctrl click had
  EXPECT_EQ(listSelection(), std::vector<int>({1, 3, 4, 5}));
  EXPECT_EQ(marked(), 5);
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(listSelection(), std::vector<int>({0, 1, 2, 3, 4, 5}));
  // Up moves the current row from 5 to 4 and makes it the only selected row.
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(listSelection(), std::vector<int>({4}));
  EXPECT_EQ(marked(), 4);
  EXPECT_EQ(viewSelection(), listSelection());
}

// After every kind of edit the view shows the list's selection and its
// marked row as the current row, including a mark set without notification
// after an insert, as adding does.
TEST_F(IndexListViewTest, ShowsTheListsSelectionAndMarkAfterEveryEdit) {
  // Each edit has a name, printed when its check fails.
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"select one", [&] { list.setSelected(2, true); }},
      {"select all", [&] { list.setAllSelected(true); }},
      {"deselect all", [&] { list.setAllSelected(false); }},
      {"add and mark",
       [&] {
         // insertRow returns where the row landed, and that row is the one marked.
         const std::size_t landed = list.insertRow(4, item(u"g", true));
         list.setMarkedRow(landed);
       }},
      {"bulk add in front of the mark", [&] { list.insertRows(4, {item(u"h", true), item(u"i", true)}); }},
      {"move up", [&] { list.moveSelectedUp(2); }},
      {"mark by hand", [&] { list.setMarkedRow(1), list.setText(0, IndexColumn::Result, u"ok"); }},
      {"sort", [&] { list.sortByColumn(IndexColumn::OldName); }},
      {"move to the bottom", [&] { list.moveSelectedDown(list.size() + 100); }},
      {"remove rows apart", [&] { list.removeRows({0, 2}); }},
      {"remove the selected", [&] { list.removeSelected(); }},
      {"clear", [&] { list.clearAll(); }},
      {"add after clearing", [&] { list.insertRows(0, {item(u"j", true), item(u"k")}); }},
  };
  // Queued updates are processed after each edit so the view has caught up before it is compared
  // with the list.
  for (const auto& [name, edit] : edits) {
    edit();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewSelection(), listSelection()) << name;
    EXPECT_EQ(view.currentIndex().row(), marked()) << name;
  }
}

TEST_F(IndexListViewTest, SortKeepsTheSelectionAndMarkWithTheirRows) {
  click(1);
  click(3, Qt::ControlModifier);
  // A click on the Old Name header sorts by it, here descending, f to a.
  QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(view.horizontalHeader()->sectionViewportPosition(1) + 10, 5));
  EXPECT_EQ(names({0, 1, 2, 3, 4, 5}), QStringList({"f", "e", "d", "c", "b", "a"}));
  // b and d stay selected at their new rows 4 and 2, and the mark stays on d, the last row
  // clicked.
  EXPECT_EQ(names(listSelection()), QStringList({"d", "b"}));
  EXPECT_EQ(viewSelection(), listSelection());
  EXPECT_EQ(model.index(marked(), 1).data().toString(), "d");
  EXPECT_EQ(view.currentIndex().row(), marked());
}

// What Qt's table does on its own (moving the current row off removed rows,
// picking a current row when it takes the focus) is no click of the user.
TEST_F(IndexListViewTest, QtsOwnCurrentRowIsNotTakenForAClick) {
  // Removing the clicked row makes Qt move its current row to a neighbour; that move must not
  // become a mark or a selection.
  click(2);
  list.removeSelected();
  EXPECT_EQ(marked(), -1);
  EXPECT_TRUE(listSelection().empty());
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.currentIndex().isValid());

  // On focus Qt's table picks a current row; that choice is not taken as a click either.
  QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&view, &focus);
  EXPECT_EQ(marked(), -1);

  // The list drops its mark before the view has caught up: a click on the
  // same row marks it again.
  click(1);
  // The view still has row 1 as current, so the second click changes nothing in Qt's eyes, yet it
  // must mark the row again.
  list.setMarkedRow(std::nullopt);
  click(1);
  EXPECT_EQ(marked(), 1);
}

TEST_F(IndexListViewTest, TellsTheFrontEndOfKeysAndClicks) {
  QSignalSpy deletes(&view, &IndexListView::deleteKeyPressed);
  QSignalSpy doubles(&view, &IndexListView::rowDoubleClicked);
  QSignalSpy menus(&view, &IndexListView::contextMenuRequested);

  // Delete emits the signal and Backspace does not, hence one.
  QTest::keyClick(&view, Qt::Key_Delete);
  QTest::keyClick(&view, Qt::Key_Backspace);
  EXPECT_EQ(deletes.count(), 1);
  EXPECT_EQ(list.size(), 6u);  // the front end decides what Delete does

  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(2));
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, belowTheRows());
  ASSERT_EQ(doubles.count(), 2);
  EXPECT_EQ(doubles.at(0).at(0).toInt(), 2);
  // A double click off the rows reports row -1.
  EXPECT_EQ(doubles.at(1).at(0).toInt(), -1);

  // A right click selects and marks its row as a left click does.
  click(4, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(marked(), 4);
  EXPECT_EQ(listSelection(), std::vector<int>({4}));
  contextMenuAt(at(4));
  contextMenuAt(belowTheRows());
  ASSERT_EQ(menus.count(), 2);
  // The signal's flag tells whether the menu was asked for over a row.
  EXPECT_TRUE(menus.at(0).at(0).toBool());
  EXPECT_FALSE(menus.at(1).at(0).toBool());
}

// The table reads only the rows it shows: selecting a million rows and
// scrolling to the end asks the model for a screenful, not for every row.
class CountingIndexListModel : public IndexListModel {
 public:
  using IndexListModel::IndexListModel;
  // Counts every call, of any role and any row.
  QVariant data(const QModelIndex& index, int role) const override {
    ++reads;
    return IndexListModel::data(index, role);
  }
  // Mutable so the const data() can count.
  mutable long reads = 0;
};

TEST(IndexListViewScaleTest, SelectingAllAndScrollingReadOnlyTheShownRows) {
  constexpr std::size_t kRows = 1'000'000;
  IndexList list;
  std::vector<IndexItem> rows(kRows);
  for (IndexItem& row : rows) row.OldName = u"n";
  list.insertRows(0, std::move(rows));
  CountingIndexListModel model(list);
  IndexListView view(model);
  view.resize(700, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  // Reads made while the view first showed are not counted.
  model.reads = 0;
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  view.scrollToBottom();
  // Paints now, so the rows shown at the bottom are read before the count is checked.
  view.viewport()->repaint();
  EXPECT_TRUE(list.row(0).selected);
  EXPECT_TRUE(list.row(kRows - 1).selected);
  // 20,000 reads is far below one per row, so any pass over all million rows fails here.
  EXPECT_LT(model.reads, 20'000);
}

}  // namespace
}  // namespace kavrin
