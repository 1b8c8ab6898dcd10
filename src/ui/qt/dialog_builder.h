#pragma once
// A dialog built from its template: one widget per control, placed in dialog
// units of the desktop font, laid out again by the anchors as the window
// grows, with the template's tab order and default button.
//
// Every user action on a control arrives as command(number): a click on a
// button, check box or radio button; each text change of an edit flagged to
// send one (whoever changes the text); a step of an up-down; a click on a
// link. Escape and the close box (and close()) send command 2 and leave the
// window open: closing is the logic's decision, which it carries out by
// hiding or deleting the window. Enter clicks the default button, or sends
// command 1 in a dialog that has none.
//
// Check boxes toggle themselves when clicked. Radio buttons never do: the
// logic ticks each one. A run of radio buttons in template order is one
// exclusive group (one tab stop, the arrow keys move within it).
//
// Every control that a user reaches carries its accessible name and
// description (see control_names.h); setAccessibleTexts() gives them again
// with the descriptions that the dialog's tips make. A button holding the
// focus shows a ring (see focus_ring_style.h).

#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>
#include <vector>

class QButtonGroup;

#include "ui/control_names.h"
#include "ui/dialog_template.h"
#include "ui/qt/anchor_layout.h"
#include "ui/qt/dialog_units.h"

namespace kavrin {

// Makes the widget of one control instead of the builder: the list views
// over their models. The builder places, anchors and orders it like any other.
using ControlMaker = std::function<QWidget*(QWidget* parent)>;

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TemplateDialog(const DialogTemplate& dialog, QWidget* parent = nullptr,
                          const std::map<int, ControlMaker>& makers = {});

  // The widget of a numbered control, or null.
  QWidget* control(int number) const;
  // The number of a control's widget, or kNoNumber.
  int numberOf(const QWidget* widget) const;
  const DialogTemplate& dialogTemplate() const { return template_; }
  const DialogUnits& units() const { return units_; }
  // The client size the dialog was built with, which it cannot go below.
  QSize firstSize() const { return layout_.firstSize(); }

  // Shows the picture on a button marked for one, instead of its text (its
  // accessible name stays). A null icon shows the text again.
  // Buttons not marked for a picture ignore it.
  void setIcon(int number, const QIcon& icon);
  void setIcons(const std::map<int, QIcon>& icons);

  // Names and descriptions for a screen reader; 0 is the dialog itself.
  void setAccessibleTexts(const std::vector<AccessibleText>& texts);

 signals:
  void command(int number);

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* makeControl(const ControlTemplate& c, QWidget* previous);
  QButtonGroup* joinRadioGroup(const ControlTemplate& c, QWidget* widget, QButtonGroup* group);
  void connectCommand(const ControlTemplate& c, QWidget* widget);
  void setUpFocus();
  void setWindowStyle();
  int iconSide(ButtonIcon icon) const;

  const DialogTemplate& template_;
  DialogUnits units_;
  AnchorLayout layout_;
  std::map<int, QWidget*> controls_;
  std::vector<QWidget*> tabStops_;
  std::vector<QWidget*> focusChain_;
  bool hasDefaultButton_ = false;
};

}  // namespace kavrin
