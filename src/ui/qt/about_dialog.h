#pragma once
// The About box on Qt: its template's widgets, the grinning face painted at
// (30, 21) and the two links. Modal; Enter ends it with 1, Escape with 2,
// and a press of either mouse button anywhere outside the links with 1.

#include <functional>

#include "platform/text.h"
#include "ui/about_dlg.h"
#include "ui/qt/dialog_builder.h"

namespace kavrin {

class AboutDialog : public TemplateDialog {
  Q_OBJECT

 public:
  // openTarget opens a link's target; by default the desktop does.
  explicit AboutDialog(QWidget* owner, std::function<void(TextView)> openTarget = {});

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CAboutDlg logic_;
  QPixmap picture_;
};

// Command 1009: shows the box over the window that is active at that moment
// (owner when none is) and waits until it is closed; answers its end code.
int showAboutBox(QWidget* owner);

}  // namespace kavrin
