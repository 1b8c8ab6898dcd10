/*
 * Places each recorded control from its first rectangle every time, so repeated apply calls never
 * add up. setFirstSize must be called before apply, because growth is measured from that size.
 */
#include "ui/qt/anchor_layout.h"

#include <algorithm>

namespace kavrin {

QRect anchoredRect(const QRect& first, Anchors anchors, int dx, int dy) {
  QRect r = first;
  // Example: first (10,10) 100×20, kMovesRight|kGrowsHeight, dx 50, dy 30 gives (60,10) 100×50.
  if (anchors & kMovesRight) r.translate(dx, 0);
  if (anchors & kMovesDown) r.translate(0, dy);
  if (anchors & kGrowsWidth) r.setRight(r.right() + dx);
  if (anchors & kGrowsHeight) r.setBottom(r.bottom() + dy);
  return r;
}

// Fixed controls are recorded too: scrolling moves them as well.
void AnchorLayout::add(QWidget* control, Anchors anchors) {
  entries_.push_back({control, control->geometry(), anchors});
}

void AnchorLayout::apply(QSize area, QPoint scrolled) const {
  // An area 400 wide with a first width of 500 gives dx 0, not -100.
  const int dx = std::max(0, area.width() - first_.width());
  const int dy = std::max(0, area.height() - first_.height());
  // QPointer goes null once a control is deleted, so its entry is skipped.
  for (const Entry& e : entries_)
    if (e.control) e.control->setGeometry(anchoredRect(e.first, e.anchors, dx, dy).translated(-scrolled));
}

}  // namespace kavrin
