#pragma once
// Keeps controls in place as their window grows: each recorded control
// remembers its rectangle at the window's first size and follows the growth
// by its anchors. Below the first size nothing shrinks: the controls keep
// their first places, shifted by how far the window is scrolled.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

#include "ui/dialog_template.h"

namespace kavrin {

// Where a control of rectangle first goes when the client area has grown by
// dx and dy.
QRect anchoredRect(const QRect& first, Anchors anchors, int dx, int dy);

class AnchorLayout {
 public:
  // Records the control's present geometry.
  void add(QWidget* control, Anchors anchors);
  void setFirstSize(QSize client) { first_ = client; }
  QSize firstSize() const { return first_; }

  // Places every recorded control for an area of this size, whose top left
  // shows the point `scrolled` of the laid-out controls.
  void apply(QSize area, QPoint scrolled = {}) const;

 private:
  struct Entry {
    QPointer<QWidget> control;
    QRect first;
    Anchors anchors;
  };
  std::vector<Entry> entries_;
  QSize first_;
};

}  // namespace kavrin
