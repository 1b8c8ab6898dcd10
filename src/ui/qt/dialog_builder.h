#pragma once
// A dialog built from its template: one widget per control, placed in dialog
// units of the desktop font, laid out again by the anchors as the window
// grows, with the template's tab order and default button.
//
// A resizable dialog opens at its first size, or smaller where the screen
// has less room, and can be made smaller still (down to half its first size,
// never more than the screen holds): below the first size the controls keep
// their places and the window scrolls, to the control with the focus too.
//
// Every user action on a control arrives as command(number): a click on a
// button, check box or radio button; each text change of an edit flagged to
// send one (whoever changes the text); a step of an up-down; a click on a
// link. Escape and the close box (and close()) send command 2 and leave the
// window open: closing is the logic's decision, which it carries out by
// hiding or deleting the window. Enter clicks the default button, or sends
// command 1 in a dialog that has none. Ctrl+Tab and Ctrl+Shift+Tab move the
// focus on and back from any control, one that keeps Tab for itself too.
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
class QScrollBar;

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
  // The client size the dialog's controls were placed for.
  QSize firstSize() const { return layout_.firstSize(); }
  // A guess at what a window manager adds around the client area (title bar
  // and borders), which is not known before the window is shown.
  QSize frameAllowance() const;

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
  void wheelEvent(QWheelEvent* event) override;

 private:
  QWidget* makeControl(const ControlTemplate& c, QWidget* previous);
  QButtonGroup* joinRadioGroup(const ControlTemplate& c, QWidget* widget, QButtonGroup* group);
  void connectCommand(const ControlTemplate& c, QWidget* widget);
  void setUpFocus();
  void setWindowStyle();
  int iconSide(ButtonIcon icon) const;
  QSize roomOnScreen() const;
  void makeScrollBars();
  void placeControls();
  void scrollToShow(QWidget* widget);

  const DialogTemplate& template_;
  DialogUnits units_;
  AnchorLayout layout_;
  std::map<int, QWidget*> controls_;
  std::vector<QWidget*> tabStops_;
  std::vector<QWidget*> focusChain_;
  bool hasDefaultButton_ = false;
  // Shown while the window is narrower or lower than its first size.
  QScrollBar* scrollX_ = nullptr;
  QScrollBar* scrollY_ = nullptr;
};

}  // namespace kavrin
