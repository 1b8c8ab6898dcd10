/*
 * Finds where a popup menu opens: a point that lies on any screen is kept, otherwise its x is
 * clamped into the available area of the screen nearest by squared distance, with y unchanged.
 */
#include "ui/qt/popup_placement.h"

#include <QGuiApplication>
#include <QScreen>

namespace kavrin {
namespace {

// Squared distance from the point to the nearest pixel of the rectangle.
long long distanceSquared(QPoint point, const QRect& rect) {
  // Zero when the coordinate lies within the edges, otherwise the gap to the nearer edge: x = -50
  // against left = 0 gives 50.
  const long long dx = point.x() < rect.left() ? rect.left() - point.x()
                       : point.x() > rect.right() ? point.x() - rect.right() : 0;
  const long long dy = point.y() < rect.top() ? rect.top() - point.y()
                       : point.y() > rect.bottom() ? point.y() - rect.bottom() : 0;
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<ScreenArea> currentScreenAreas() {
  std::vector<ScreenArea> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.push_back({screen->geometry(), screen->availableGeometry()});
  return areas;
}

QPoint correctedMenuPoint(QPoint point, const std::vector<ScreenArea>& screens) {
  const ScreenArea* nearest = nullptr;
  long long best = 0;
  for (const ScreenArea& screen : screens) {
    if (screen.geometry.contains(point)) return point;
    const long long distance = distanceSquared(point, screen.geometry);
    // The strict comparison keeps the earlier screen when two are equally near.
    if (nearest == nullptr || distance < best) {
      nearest = &screen;
      best = distance;
    }
  }
  // An empty screen list leaves the point as it is.
  if (nearest == nullptr) return point;
  const QRect& area = nearest->available;
  if (point.x() < area.left()) return {area.left(), point.y()};
  if (point.x() > area.right()) return {area.right(), point.y()};
  return point;
}

}  // namespace kavrin
