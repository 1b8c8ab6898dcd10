#pragma once
// A pair of arrows that steps a number within a range and shows it in its
// buddy, a read-only edit: the only way to change that number. The arrow
// keys step it too, in the buddy as on the arrows.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kavrin {

class UpDownControl : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownControl(QWidget* parent = nullptr);

  void setBuddy(QLineEdit* buddy);
  QLineEdit* buddy() const { return buddy_; }

  // The position is kept inside the range.
  void setRange(int minimum, int maximum);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

  // Writes the position into the buddy. A number written into the buddy
  // becomes the position as well, when it lies inside the range.
  void setPosition(int position);
  int position() const { return position_; }
  // Moves the position as the arrows would, stepped() included: an
  // assistive technology setting the spin button's value.
  void stepTo(int position);

  // What a screen reader calls the two arrows.
  void setArrowNames(const QString& up, const QString& down);

 signals:
  // The user moved the position with an arrow or an arrow key.
  void stepped(int position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void step(int delta);
  void takeBuddyText();
  // Up or Down as +1 or -1, else 0.
  static int arrowDelta(const QKeyEvent& event);

  QToolButton* up_;
  QToolButton* down_;
  QLineEdit* buddy_ = nullptr;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
};

}  // namespace kavrin
