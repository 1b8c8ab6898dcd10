/*
 * Shows the About box on Qt: a TemplateDialog built from aboutTemplate, with a picture painted
 * over it. Commands 1 and 2 end the box at once. Every other command number goes to the CAboutDlg
 * logic, and the box ends with 1 when that logic answers true. Presses with the left or right
 * mouse button outside the two links also end it with 1.
 */
#include "ui/qt/about_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "ui/qt/button_icons.h"

namespace kavrin {
namespace {

// The picture's top left corner, in the dialog's own pixels.
constexpr QPoint kPictureAt(30, 21);

// Uses the view's length, so the text needs no terminating zero.
QString qtext(TextView text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

void openInDesktop(TextView target) { QDesktopServices::openUrl(QUrl(qtext(target))); }

}  // namespace

AboutDialog::AboutDialog(QWidget* owner, std::function<void(TextView)> openTarget)
    : TemplateDialog(aboutTemplate(), owner),
      logic_(openTarget ? std::move(openTarget) : openInDesktop),
      picture_(aboutPicture()) {
  setModal(true);
  // The tooltip is set only when the template has the update link control.
  if (QWidget* update = control(kAboutUpdateLink)) update->setToolTip(qtext(CAboutDlg::linkTip(kAboutUpdateLink)));
  connect(this, &TemplateDialog::command, this, [this](int number) {
    if (number == 1 || number == 2) {
      done(number);
    } else if (logic_.onClick(number)) {
      done(1);
    }
  });
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
  // A press on a link belongs to the link, which opens on the release.
  QWidget* under = childAt(event->position().toPoint());
  if (under != nullptr && (under == control(kAboutMailLink) || under == control(kAboutUpdateLink))) {
    event->ignore();
    return;
  }
  // Other buttons, such as the middle one, go to the base handler.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    done(1);
    return;
  }
  TemplateDialog::mousePressEvent(event);
}

void AboutDialog::paintEvent(QPaintEvent* event) {
  // The base paints first, so the picture ends up on top of it.
  TemplateDialog::paintEvent(event);
  QPainter(this).drawPixmap(kPictureAt, picture_);
}

int showAboutBox(QWidget* owner) {
  // The active window is preferred over owner, so the box appears over whatever window has the
  // focus.
  QWidget* active = QApplication::activeWindow();
  AboutDialog box(active != nullptr ? active : owner);
  return box.exec();
}

}  // namespace kavrin
