#include "ui/qt/control_tips_qt.h"

#include <QTextLayout>
#include <QToolTip>

#include "ui/qt/dialog_builder.h"

namespace kavrin {
namespace {

// One line of the text broken at word boundaries to fit width. A space at a
// break stays at the end of its line, where it shows as nothing.
QStringList wrapLine(const QString& line, const QFont& font, int width) {
  QTextLayout layout(line, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList pieces;
  layout.beginLayout();
  for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
    piece.setLineWidth(width);
    pieces << line.mid(piece.textStart(), piece.textLength());
  }
  layout.endLayout();
  if (pieces.isEmpty()) pieces << QString();
  return pieces;
}

}  // namespace

QString wrapTip(const QString& text, const QFont& font, int width) {
  QStringList lines;
  for (const QString& line : text.split(u'\n')) lines << wrapLine(line, font, width);
  return lines.join(u'\n');
}

void installControlTips(TemplateDialog& dialog, const std::vector<ControlTip>& tips) {
  dialog.setAttribute(Qt::WA_AlwaysShowToolTips);
  const QFont font = QToolTip::font();
  for (const ControlTip& tip : tips) {
    if (QWidget* control = dialog.control(tip.control))
      control->setToolTip(wrapTip(QString::fromStdU16String(tip.text), font));
  }
  // A tip is also what a screen reader says of its control.
  dialog.setAccessibleTexts(accessibleTexts(dialog.dialogTemplate(), tips));
}

std::vector<ControlTip> mainWindowTips() {
  return mainDialogTips(qEnvironmentVariable("HOME").toStdU16String());
}

}  // namespace kavrin
