#pragma once
// A table over one of the core's row lists (the index list, the source
// list): whole rows, several at once, every row of one fixed height so that
// a million rows scroll without being measured, and a two-way mirror of the
// selection and the marked row, which the core list holds. The view reports
// the user's clicks to the core and shows what the core holds, also after
// edits made elsewhere.
//
// Cost: a selection change goes to the core as the ranges Qt reports, never
// row by row over the whole list; back from the core the view reads only the
// rows a change names. The core may set or clear its marked row without a
// notification (an add marks its new row afterwards), so the view shows the
// marked row as its current row once the event loop runs after each change.
//
// The first column (the running numbers, with the check box) widens to show
// its widest text whole. The numbers rise down the list and are padded to a
// common width, so the widest is judged from the first and last rows and the
// ends of each change, never by measuring every row.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QTableView>

namespace kavrin {

class ListTableView : public QTableView {
  Q_OBJECT

 public:
  // Shows the core's marked row as the current row now (it is also done on
  // its own, queued, after every change of the model).
  void showMarkedRow();

 signals:
  // A double click on a row, or below the rows (-1): the row a front end acts
  // on is the marked row either way.
  void rowDoubleClicked(int row);
  // A right click (after it has marked the row under the mouse) or the menu
  // key; hitRow tells whether the click was on a row.
  void contextMenuRequested(bool hitRow);

 protected:
  // Sets the model and the look; the subclass supplies the core side below.
  ListTableView(QAbstractItemModel& model, const int* columnWidths, int columns, QWidget* parent);

  virtual bool rowSelected(std::size_t row) const = 0;
  // first..last inclusive, one call for the whole range.
  virtual void selectRows(std::size_t first, std::size_t last, bool selected) = 0;
  virtual std::optional<std::size_t> markedRow() const = 0;
  virtual void setMarkedRow(std::optional<std::size_t> row) = 0;
  virtual void sortRows(int column) = 0;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // Runs the work once the event loop runs, once however often it is asked
  // for meanwhile; scheduled holds whether it is waiting.
  void runOnceQueued(bool& scheduled, std::function<void()> work);
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void watchModel(QAbstractItemModel& model);
  void pushSelection(const QItemSelection& ranges, bool selected);
  void showSelection(int first, int last);
  void showAllSelection();
  void scheduleMarkedRow();
  void scheduleFirstColumnFit(int first, int last);
  void fitFirstColumn();

  // The model is between an about-to signal and its done signal: what the
  // selection model does meanwhile (moving the current row off removed
  // rows, say) is Qt's bookkeeping, not the user's.
  bool changing_ = false;
  // The view is showing the core's state: nothing goes back.
  bool showing_ = false;
  // The view is passing the user's selection on: the core's echo is known.
  bool pushing_ = false;
  bool markScheduled_ = false;
  // Rows whose first-column text the next fit measures, besides the ends.
  std::vector<int> rowsToFit_;
};

}  // namespace kavrin
