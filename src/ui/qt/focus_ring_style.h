#pragma once
// The desktop's own style with one change: a button that holds the keyboard
// focus gets a clear ring in the highlight colour. The stock style marks it
// with a faint tint that cannot be told apart on the small picture buttons,
// and not at all on a push-like button that is pressed.

#include <QProxyStyle>

namespace kavrin {

class FocusRingStyle : public QProxyStyle {
 public:
  FocusRingStyle() = default;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
};

// The one instance for the program's buttons (owned by the application).
QStyle* focusRingStyle();

}  // namespace kavrin
