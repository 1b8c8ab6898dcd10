#pragma once
// Dialog units: a quarter of the dialog font's average character width
// across, an eighth of its character height down. Templates are written in
// them so that a dialog keeps its proportions whatever the desktop font.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <cmath>

#include "ui/dialog_template.h"

namespace kavrin {

class DialogUnits {
 public:
  // baseX and baseY: the average character width and the character height.
  DialogUnits(double baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

  // The average over the 52 Latin letters: the average that the layouts
  // were drawn with, which a font's own figure for it need not be.
  static double letterAverage(const QFont& font) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetrics(font).horizontalAdvance(letters) / static_cast<double>(letters.size());
  }
  static DialogUnits of(const QFont& font) {
    return DialogUnits(letterAverage(font), QFontMetrics(font).height());
  }

  double baseX() const { return baseX_; }
  int x(int units) const { return static_cast<int>(std::lround(units * baseX_ / 4)); }
  int y(int units) const { return (units * baseY_ + 4) / 8; }

  // Each edge is converted on its own, so controls that touch in the
  // template still touch on the screen.
  QRect rect(int left, int top, int width, int height) const {
    return QRect(QPoint(x(left), y(top)), QPoint(x(left + width) - 1, y(top + height) - 1));
  }
  QRect rect(const ControlTemplate& c) const { return rect(c.x, c.y, c.w, c.h); }
  QSize size(int width, int height) const { return QSize(x(width), y(height)); }

 private:
  double baseX_;
  int baseY_;
};

}  // namespace kavrin
