/*
 * Tells Qt's accessibility which interface to give a widget, through one factory installed once.
 * An UpDownControl is known by its class. Any other widget is known by an int role that
 * setAccessibleRole stores in a dynamic property and the factory reads back. A widget with neither
 * gets nullptr, which leaves it to Qt's own interfaces.
 */
#include "ui/qt/accessible_roles.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "ui/qt/up_down_control.h"

namespace kavrin {
namespace {

// Written by setAccessibleRole and read by the factory; both must use this same name.
const char* const kRoleProperty = "kavrinAccessibleRole";
const QString kPressAction = QAccessibleActionInterface::pressAction();

// A label's "<a>" part, pressed as the keyboard or the mouse would.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  // Press comes first, ahead of the widget's own actions.
  QStringList actionNames() const override { return QStringList(kPressAction) << QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action != kPressAction) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // Queued: what the link opens must not run inside the reader's call.
    auto* label = static_cast<QLabel*>(widget());
    // A disabled label does nothing; an enabled one gets linkActivated queued with a fixed
    // argument.
    if (label->isEnabled()) QMetaObject::invokeMethod(label, "linkActivated", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("#")));
  }
};

// The up-down as the spin button it is: its position is its value, and
// setting a value steps it there as the arrows would.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit UpDownAccessible(UpDownControl* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

  // Without this, readers would not find the value interface that the rest of the class
  // implements.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Value) return QString::number(upDown().position());
    return QAccessibleWidget::text(which);
  }
  QVariant currentValue() const override { return upDown().position(); }
  // A disabled up-down ignores the request; otherwise stepTo moves it as the arrows would.
  void setCurrentValue(const QVariant& value) override {
    if (upDown().isEnabled()) upDown().stepTo(value.toInt());
  }
  QVariant maximumValue() const override { return upDown().maximum(); }
  QVariant minimumValue() const override { return upDown().minimum(); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  // The static_cast holds because the constructor accepts only an UpDownControl.
  UpDownControl& upDown() const { return *static_cast<UpDownControl*>(widget()); }
};

// The class is checked before the property, so an up-down needs no role. A Link role on a widget
// that is not a QLabel gives nullptr.
QAccessibleInterface* kavrinAccessible(const QString&, QObject* object) {
  if (auto* upDown = qobject_cast<UpDownControl*>(object)) return new UpDownAccessible(upDown);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  switch (static_cast<AccessibleRole>(role.toInt())) {
    case AccessibleRole::Link:
      if (auto* label = qobject_cast<QLabel*>(widget)) return new LinkAccessible(label);
      return nullptr;
    case AccessibleRole::Separator:
      return new QAccessibleWidget(widget, QAccessible::Separator);
  }
  // An int that matches no AccessibleRole ends up here.
  return nullptr;
}

}  // namespace

void setAccessibleRole(QWidget& widget, AccessibleRole role) { widget.setProperty(kRoleProperty, static_cast<int>(role)); }

void installAccessibleRoles() {
  // A function-local static is set up only once, so the factory is installed a single time even
  // across threads.
  static const bool installed = [] {
    QAccessible::installFactory(kavrinAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace kavrin
