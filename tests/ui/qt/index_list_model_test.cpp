// The Qt table model over the index list, checked by Qt's own model tester
// while the list goes through every kind of edit.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include "ui/qt/index_list_model.h"

namespace kavrin {
namespace {

QStringList complaints;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) complaints.append(message);
}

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
  void SetUp() override {
    complaints.clear();
    previous_ = qInstallMessageHandler(collect);
    list.insertRows(0, {item(u"a"), item(u"b", true), item(u"c", false, true), item(u"d", true)});
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(u'\n').toStdString();
  }

  QString text(int row, int column) const { return model.index(row, column).data().toString(); }

  IndexList list;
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
  list.setText(0, IndexColumn::Result, u"\u00e9t\u00e9 \U0001F600");
  EXPECT_EQ(text(0, 1), "a");
  EXPECT_EQ(text(0, 3), QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80"));
  EXPECT_EQ(text(2, 4), "/d/c");
  EXPECT_EQ(model.index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
}

TEST_F(IndexListModelTest, CheckBoxClickReachesTheList) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(list.row(0).checked);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(list.row(2).checked);
  EXPECT_FALSE(model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(0, 0), "x", Qt::EditRole));
}

TEST_F(IndexListModelTest, FollowsEveryEdit) {
  list.insertRow(2, item(u"e"));
  list.insertRows(0, {item(u"f"), item(u"g"), item(u"h")});
  list.insertRows(list.size(), {item(u"i"), item(u"j")});
  ASSERT_EQ(model.rowCount(), 10);
  EXPECT_EQ(text(5, 1), "e");
  list.setAllChecked(true);
  list.moveSelectedUp(2);
  list.moveSelectedDown(list.size() + 100);
  list.sortByColumn(IndexColumn::OldName);
  list.sortByColumn(IndexColumn::Index);
  list.removeSelected();  // the two moved rows, stacked at the bottom: one block
  ASSERT_EQ(model.rowCount(), 8);
  list.setSelected(0, true);
  list.setSelected(3, true);
  list.removeSelected();  // two blocks
  list.setChecked(1, true);
  list.setSelected(list.size() - 1, true);
  list.removeSelected();  // the last row
  list.setText(0, IndexColumn::SourcePath, u"/other");
  list.clearAll();
  EXPECT_EQ(model.rowCount(), 0);
  list.insertRows(0, {item(u"k")});
  EXPECT_EQ(text(0, 1), "k");
}

TEST_F(IndexListModelTest, PersistentIndexesMoveWithTheirRows) {
  const QPersistentModelIndex c(model.index(2, 4));
  const QPersistentModelIndex d(model.index(3, 0));
  list.sortByColumn(IndexColumn::OldName);  // descending: d c b a
  EXPECT_EQ(c.row(), 1);
  EXPECT_EQ(c.column(), 4);
  EXPECT_EQ(c.data().toString(), "/d/c");
  list.moveSelectedDown(1);  // selected b (row 2) and d (row 0)
  EXPECT_EQ(d.data(Qt::DisplayRole).toString(), "d");
  EXPECT_EQ(text(d.row(), 1), "d");
  EXPECT_EQ(c.data().toString(), "/d/c");
}

TEST_F(IndexListModelTest, MovesAskTheViewToScroll) {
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
