#pragma once
// Where a popup menu opens. A menu is anchored below a button or a tree node
// whose corner may lie off every screen (a window dragged half out of the
// desktop); then x is pulled into the nearest screen's available area. y is
// left alone: the menu still opens at the height of its anchor.

#include <vector>

#include <QPoint>
#include <QRect>

namespace kavrin {

struct ScreenArea {
  QRect geometry;   // the whole screen
  QRect available;  // without panels and docks
};

// The screens as they are now.
std::vector<ScreenArea> currentScreenAreas();

// The point with x corrected: unchanged when it lies on a screen (or there
// is no screen at all); otherwise clamped into the available area of the
// screen nearest to it.
QPoint correctedMenuPoint(QPoint point, const std::vector<ScreenArea>& screens);

}  // namespace kavrin
