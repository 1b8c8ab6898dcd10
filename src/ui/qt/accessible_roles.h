#pragma once
// Roles for the controls whose Qt widget would tell a screen reader the wrong
// thing: the up-down is a spin button with a value (not an unnamed pane of
// two buttons), a link in a label is a link that can be pressed, an etched
// line is a separator (not a frame).

class QWidget;

namespace kavrin {

enum class AccessibleRole { Link, Separator };

// Gives the widget that role. Up-downs need nothing: they are spin buttons
// by their class.
void setAccessibleRole(QWidget& widget, AccessibleRole role);

// Makes the roles above known to Qt's accessibility; once per program, before
// an assistive technology first asks (any call after the first does nothing).
void installAccessibleRoles();

}  // namespace kavrin
