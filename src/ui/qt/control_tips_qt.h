#pragma once
// The control tips on the built widgets: shown while the mouse rests on a
// control, also while its window is not the active one, and wrapped so that
// no line is wider than 400 pixels.

#include <QFont>
#include <QString>
#include <vector>

#include "ui/control_tips.h"

namespace kavrin {

class TemplateDialog;

inline constexpr int kTipWidth = 400;

// The text with line breaks inserted where a line would be wider than width
// in this font; nothing else of the text changes.
QString wrapTip(const QString& text, const QFont& font, int width = kTipWidth);

// Tips of controls the dialog does not have are skipped. The tips become the
// controls' accessible descriptions as well.
void installControlTips(TemplateDialog& dialog, const std::vector<ControlTip>& tips);

// The main window's tips, with this user's home folder in the path box's.
std::vector<ControlTip> mainWindowTips();

}  // namespace kavrin
