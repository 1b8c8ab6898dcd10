/*
 * Builds a spin control from two auto-repeating tool buttons and an optional buddy line edit.
 * position_ is the one value: setPosition clamps it and writes it into the buddy, and step moves
 * it and emits stepped only when it really moved. Up and Down keys on the control or on its buddy
 * both lead to step. Text typed into the buddy feeds back through takeBuddyText, which accepts
 * only in-range integers.
 */
#include "ui/qt/up_down_control.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace kavrin {
namespace {

// Auto-repeat keeps a held arrow stepping; NoFocus leaves keyboard focus where it was.
QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent),
      up_(arrowButton(Qt::UpArrow, this)),
      down_(arrowButton(Qt::DownArrow, this)) {
  connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownControl::setBuddy(QLineEdit* buddy) {
  // Removing the old buddy's filter stops its arrow keys from stepping this control.
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = buddy;
  if (!buddy_) return;
  buddy_->installEventFilter(this);
  connect(buddy_, &QLineEdit::textChanged, this, &UpDownControl::takeBuddyText);
  setPosition(position_);
}

void UpDownControl::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A maximum below the minimum is raised to it, so the clamp range is never empty: setRange(10,
  // 5) gives 10..10.
  maximum_ = std::max(minimum, maximum);
  setPosition(position_);
}

void UpDownControl::setPosition(int position) {
  const int before = position_;
  // With range 0..100, setPosition(150) stores 100 and writes "100".
  position_ = std::clamp(position, minimum_, maximum_);
  const QString text = QString::number(position_);
  // Skipping unchanged text avoids a textChanged that would call takeBuddyText.
  if (buddy_ && buddy_->text() != text) buddy_->setText(text);
  if (position_ != before && QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(this, position_);
    QAccessible::updateAccessibility(&changed);
  }
}

// Turns the target into a delta so stepped() fires as for an arrow: position 3, stepTo(7) runs
// step(4).
void UpDownControl::stepTo(int position) { step(position - position_); }

void UpDownControl::setArrowNames(const QString& up, const QString& down) {
  up_->setAccessibleName(up);
  down_->setAccessibleName(down);
}

void UpDownControl::takeBuddyText() {
  bool ok = false;
  const int value = buddy_->text().toInt(&ok);
  // A non-number or out-of-range text leaves position_ as it was, without rewriting the buddy.
  if (ok && value >= minimum_ && value <= maximum_) position_ = value;
}

void UpDownControl::step(int delta) {
  const int before = position_;
  setPosition(position_ + delta);
  // At the maximum an up click clamps to the same value and emits nothing.
  if (position_ != before) emit stepped(position_);
}

int UpDownControl::arrowDelta(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Up) return +1;
  if (event.key() == Qt::Key_Down) return -1;
  return 0;
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
  if (const int delta = arrowDelta(*event)) {
    // When disabled, the arrow key is still consumed but nothing moves.
    if (isEnabled()) step(delta);
    return;
  }
  QWidget::keyPressEvent(event);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    if (const int delta = arrowDelta(*static_cast<QKeyEvent*>(event))) {
      if (isEnabled()) step(delta);
      // Returning true keeps the buddy from handling Up and Down itself.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
  // For an odd height the down arrow takes the extra pixel: height 21 gives 10 and 11.
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
  QWidget::resizeEvent(event);
}

}  // namespace kavrin
