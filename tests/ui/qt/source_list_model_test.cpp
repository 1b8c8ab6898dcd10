// The source list's Qt model and table: texts, check boxes, the list's
// resets, and the selection and marked row kept in the core list.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <vector>

#include "ui/qt/source_list_model.h"
#include "ui/qt/source_list_view.h"

namespace kavrin {
namespace {

// Numbers entries 1, 2, … in the given order, with Path "/d/" plus the name; "b.txt" first gives
// Index "1" and Path "/d/b.txt".
std::vector<SourceEntry> entries(std::initializer_list<const char16_t*> names) {
  std::vector<SourceEntry> out;
  int number = 0;
  for (const char16_t* name : names) {
    SourceEntry e;
    e.Index = fromInt(++number);
    e.FileName = name;
    e.Path = Text(u"/d/") + name;
    out.push_back(std::move(e));
  }
  return out;
}

class SourceListTest : public ::testing::Test {
 protected:
  // Unsorted names, one of them non-ASCII, so the sort tests can see the order change.
  void SetUp() override { list.setEntries(entries({u"b.txt", u"\u00e9t\u00e9.txt", u"a.txt", u"c.txt"})); }

  void show() {
    view.resize(500, 300);
    view.show();
    // Waits for exposure so mouse clicks reach the viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Clicks the centre of the row's File Name cell.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(model.index(row, 1)).center());
  }
  void clickTitle(int column) {
    QHeaderView* header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + 10, 5));
  }
  QString name(int row) const { return model.index(row, 1).data().toString(); }
  // Selection as the core list's flags hold it, in list order.
  QStringList selectedNames() const {
    QStringList out;
    for (std::size_t r = 0; r < list.size(); ++r)
      if (list.entry(r).selected) out << name(static_cast<int>(r));
    return out;
  }
  // Selection as the view's selection model holds it, in row order; comparing both shows they
  // agree.
  QStringList viewSelectedNames() const {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
      if (view.selectionModel()->isRowSelected(r, {})) out << name(r);
    return out;
  }

  SourceList list;
  SourceListModel model{list};
  // Fatal mode aborts at once on any item-model rule the model breaks during a test.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  SourceListView view{model};
};

TEST_F(SourceListTest, ShowsColumnsTextsAndCheckBoxes) {
  const char* titles[] = {"Index", "File Name", "Path"};
  const int widths[] = {40, 120, 250};
  ASSERT_EQ(model.columnCount(), 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(titles[c]));
    // The first column holds the check box besides its 40 pixels of number.
    const int box = c == 0 ? view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) : 0;
    // The first column is at least 40 plus the check box indicator; the others are exactly their
    // widths.
    EXPECT_GE(view.columnWidth(c), widths[c] + box);
    if (c > 0) {
      EXPECT_EQ(view.columnWidth(c), widths[c]);
    }
  }
  EXPECT_EQ(model.index(1, 0).data().toString(), "2");
  EXPECT_EQ(name(1), QString::fromUtf8("\xc3\xa9t\xc3\xa9.txt"));
  EXPECT_EQ(model.index(3, 2).data().toString(), "/d/c.txt");

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(list.entry(2).checked);
  // Only column 0 has a check box, so setting a check state on column 1 is refused.
  EXPECT_FALSE(model.setData(model.index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
  list.setAllChecked(true);
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());
  // Two changes: one from setData, one covering all rows from setAllChecked.
  EXPECT_EQ(changed.count(), 2);

  list.setEntries(entries({u"z"}));
  EXPECT_EQ(model.rowCount(), 1);
  // New entries after a reset start unchecked.
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(SourceListTest, TitleClickSortsTheListAndSelectionStaysWithItsEntries) {
  show();
  click(0);
  // Ctrl-click adds row 3 to the selection and marks it.
  click(3, Qt::ControlModifier);
  EXPECT_EQ(selectedNames(), QStringList({"b.txt", "c.txt"}));
  EXPECT_EQ(list.markedRow(), 3u);

  clickTitle(1);  // descending first
  EXPECT_EQ(name(0), QString::fromUtf8("\xc3\xa9t\xc3\xa9.txt"));
  EXPECT_EQ(name(3), "a.txt");
  // After sorting, the selection follows its entries: c.txt now comes before b.txt.
  EXPECT_EQ(selectedNames(), QStringList({"c.txt", "b.txt"}));
  EXPECT_EQ(viewSelectedNames(), selectedNames());
  // A new order drops the mark: its position names another entry now.
  QCoreApplication::processEvents();
  EXPECT_FALSE(list.markedRow());
  EXPECT_FALSE(view.currentIndex().isValid());

  clickTitle(0);  // the next click, on any column, ascending
  EXPECT_EQ(name(0), "b.txt");
  EXPECT_EQ(viewSelectedNames(), QStringList({"b.txt", "c.txt"}));
}

// Selecting every row sets every entry's flag and sends no change per row:
// the table shows selection itself.
TEST_F(SourceListTest, SelectingAllReachesTheListWithoutRepaintsPerRow) {
  show();
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Ctrl+A in the table selects every row.
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selectedNames().size(), 4);
  EXPECT_EQ(changed.count(), 0);
  list.setSelected(1, false);  // a change from elsewhere is shown
  // Clearing entry 1's flag in the core list drops "été.txt" from the view's selection.
  EXPECT_EQ(viewSelectedNames(), QStringList({"b.txt", "a.txt", "c.txt"}));
}

TEST_F(SourceListTest, DoubleClickMarksTheEntryAndTellsTheFrontEnd) {
  show();
  QSignalSpy doubles(&view, &SourceListView::rowDoubleClicked);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(2, 1)).center());
  ASSERT_EQ(doubles.count(), 1);
  // The signal carries the clicked row number.
  EXPECT_EQ(doubles.at(0).at(0).toInt(), 2);
  EXPECT_EQ(list.markedRow(), 2u);
}

}  // namespace
}  // namespace kavrin
