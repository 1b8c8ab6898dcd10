/*
 * Draws the stock push button or tool button first and then, only when the style option says it
 * holds the focus, strokes a rounded outline over it in the palette's highlight colour.
 * focusRingStyle() hands out one shared proxy style, made on the first call and parented to the
 * application.
 */
#include "ui/qt/focus_ring_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace kavrin {
namespace {

constexpr qreal kRingWidth = 2.0;
constexpr qreal kRingRadius = 2.0;

void drawRing(const QStyleOption& option, QPainter& painter) {
  if (!(option.state & QStyle::State_HasFocus)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(option.palette.color(QPalette::Highlight), kRingWidth));
  painter.setBrush(Qt::NoBrush);
  // Half the pen width plus half a pixel: with the 2.0 pen the path sits 1.5 in from each edge, so
  // the whole stroke stays inside option.rect.
  const qreal inset = kRingWidth / 2 + 0.5;
  painter.drawRoundedRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
  painter.restore();
}

}  // namespace

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  if (element == CE_PushButton && option != nullptr && painter != nullptr) drawRing(*option, *painter);
}

void FocusRingStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control == CC_ToolButton && option != nullptr && painter != nullptr) drawRing(*option, *painter);
}

QStyle* focusRingStyle() {
  // The QPointer turns null if the application deletes the style, so a later call makes a new one
  // rather than handing back a deleted object.
  static QPointer<FocusRingStyle> style;
  if (style.isNull()) {
    style = new FocusRingStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace kavrin
