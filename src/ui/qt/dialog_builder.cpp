#include "ui/qt/dialog_builder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>
#include <QTreeView>
#include <algorithm>
#include <optional>

#include "ui/control_names.h"
#include "ui/qt/accessible_roles.h"
#include "ui/qt/focus_ring_style.h"
#include "ui/qt/up_down_control.h"

namespace kavrin {
namespace {

constexpr int kOkCommand = 1;
constexpr int kCancelCommand = 2;
constexpr int kLargeIconSide = 32;
const char* const kGroupIsTabStop = "kavrinTabStop";

// A check or radio button that only the logic ticks: a click sends the
// command and leaves the state as it was.
template <class Button>
class TickedByCode : public Button {
 public:
  using Button::Button;

 protected:
  void nextCheckState() override {}
};

QString qtext(const char16_t* text) { return QString::fromUtf16(text); }

QPushButton* pushLike(QPushButton* button) {
  button->setCheckable(true);
  // A check box drawn as a button is no candidate for Enter's button.
  button->setAutoDefault(false);
  return button;
}

QWidget* makeButton(const ControlTemplate& c, QWidget* parent) {
  const QString text = qtext(c.text);
  if (c.style & kDropDownArrow) {
    auto* arrow = new QToolButton(parent);
    arrow->setArrowType(Qt::DownArrow);
    return arrow;
  }
  auto* button = new QPushButton(text, parent);
  if (c.style & kDefaultButton) button->setDefault(true);
  return button;
}

QWidget* makeCheckBox(const ControlTemplate& c, QWidget* parent) {
  const QString text = qtext(c.text);
  if (c.style & kPushLike) return pushLike(new QPushButton(text, parent));
  return new QCheckBox(text, parent);
}

// Exclusive within its group (see joinRadioGroup), which is also what makes
// it a radio button, not a check box, to a screen reader.
QWidget* makeRadioButton(const ControlTemplate& c, QWidget* parent) {
  const QString text = qtext(c.text);
  QAbstractButton* radio = nullptr;
  if (c.style & kPushLike)
    radio = pushLike(new TickedByCode<QPushButton>(text, parent));
  else
    radio = new TickedByCode<QRadioButton>(text, parent);
  radio->setAutoExclusive(true);
  return radio;
}

// "<a>text</a>" becomes a link the label reports when clicked; where it
// leads is the dialog's business.
QWidget* makeLink(const ControlTemplate& c, QWidget* parent) {
  QString text = qtext(c.text);
  text.replace(QStringLiteral("<a>"), QStringLiteral("<a href=\"#\">"));
  // The role first: setting a text may already make Qt build (and keep)
  // the label's accessible interface.
  auto* label = new QLabel;
  setAccessibleRole(*label, AccessibleRole::Link);
  label->setParent(parent);
  label->setText(text);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Link, QColor(0, 0, 128));
  palette.setColor(QPalette::LinkVisited, QColor(0, 0, 128));
  label->setPalette(palette);
  return label;
}

QFrame* makeFrame(QFrame::Shape shape, QWidget* parent, std::optional<AccessibleRole> role = std::nullopt) {
  auto* frame = new QFrame;
  if (role) setAccessibleRole(*frame, *role);
  frame->setParent(parent);
  frame->setFrameShape(shape);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  return frame;
}

// A read-only edit (a path the dialog fills, a value its spinner sets) shows
// the window's background instead of the white of a box to type in, so that
// nobody types into it in vain.
QWidget* makeEdit(const ControlTemplate& c, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  if (c.style & kReadOnly) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
  }
  return edit;
}

QWidget* makeStandard(const ControlTemplate& c, QWidget* parent, QWidget* previous) {
  switch (c.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(qtext(c.text), parent);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case ControlKind::Link:
      return makeLink(c, parent);
    case ControlKind::Edit:
      return makeEdit(c, parent);
    case ControlKind::PushButton:
      return makeButton(c, parent);
    case ControlKind::CheckBox:
      return makeCheckBox(c, parent);
    case ControlKind::RadioButton:
      return makeRadioButton(c, parent);
    case ControlKind::GroupBox:
      return new QGroupBox(qtext(c.text), parent);
    case ControlKind::EtchedLine:
      return makeFrame(c.w < c.h ? QFrame::VLine : QFrame::HLine, parent, AccessibleRole::Separator);
    case ControlKind::EtchedFrame:
      return makeFrame(QFrame::Box, parent);
    case ControlKind::SunkenFrame:
      return makeFrame(QFrame::Panel, parent);
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      bar->setValue(0);
      return bar;
    }
    case ControlKind::UpDown: {
      auto* upDown = new UpDownControl(parent);
      upDown->setBuddy(qobject_cast<QLineEdit*>(previous));
      return upDown;
    }
    case ControlKind::TreeView: {
      auto* tree = new QTreeView(parent);
      tree->setHeaderHidden(true);
      return tree;
    }
    case ControlKind::ListView: {
      auto* table = new QTableView(parent);
      table->setSelectionBehavior(QAbstractItemView::SelectRows);
      return table;
    }
  }
  return new QWidget(parent);
}

// The text a control shows beside its check mark or alone, and the room the
// mark takes; none for controls whose text is not shown that way.
std::optional<std::pair<QString, bool>> besideText(const ControlTemplate& c) {
  QString text = qtext(c.text);
  switch (c.kind) {
    case ControlKind::Label:
      return std::pair{text, false};
    case ControlKind::Link:
      return std::pair{text.remove(QStringLiteral("<a>")).remove(QStringLiteral("</a>")), false};
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (c.style & kPushLike) return std::nullopt;
      return std::pair{text, true};
    default:
      return std::nullopt;
  }
}

// Dialog units of the dialog's font, widened where a font's letters are
// narrow for its words, so that every label of the template shows whole.
DialogUnits unitsFor(const DialogTemplate& dialog, const QWidget& widget) {
  const QFontMetrics metrics(widget.font());
  const QStyle& style = *widget.style();
  const int mark = std::max(style.pixelMetric(QStyle::PM_IndicatorWidth),
                            style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)) +
                   std::max(style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                            style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
  double baseX = DialogUnits::letterAverage(widget.font());
  for (const ControlTemplate& c : dialog.controls) {
    if (const auto shown = besideText(c)) {
      const int needed = metrics.horizontalAdvance(shown->first) + (shown->second ? mark : 0);
      // One pixel more than needed, as converting the edges may lose one.
      baseX = std::max(baseX, (needed + 1) * 4.0 / c.w);
    }
  }
  return DialogUnits(baseX, metrics.height());
}

// Group boxes and frames stay behind the controls drawn over them.
bool isBackground(ControlKind kind) {
  return kind == ControlKind::GroupBox || kind == ControlKind::EtchedFrame ||
         kind == ControlKind::SunkenFrame;
}

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialog, QWidget* parent,
                               const std::map<int, ControlMaker>& makers)
    : QDialog(parent), template_(dialog), units_(unitsFor(dialog, *this)) {
  installAccessibleRoles();
  QWidget* previous = nullptr;
  QButtonGroup* radioGroup = nullptr;
  for (const ControlTemplate& c : template_.controls) {
    const auto maker = makers.find(c.number);
    QWidget* widget = maker != makers.end() ? maker->second(this) : makeStandard(c, this, previous);
    widget->setGeometry(units_.rect(c));
    if (c.number != kNoNumber) controls_[c.number] = widget;
    radioGroup = joinRadioGroup(c, widget, radioGroup);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setStyle(focusRingStyle());
    if (isBackground(c.kind)) widget->lower();
    if (c.style & kDefaultButton) hasDefaultButton_ = true;
    if (c.style & kTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      tabStops_.push_back(widget);
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    if (widget->focusPolicy() != Qt::NoFocus) focusChain_.push_back(widget);
    layout_.add(widget, c.anchors);
    connectCommand(c, widget);
    previous = widget;
  }
  setWindowTitle(qtext(template_.caption));
  setWindowStyle();
  setUpFocus();
  setAccessibleTexts(accessibleTexts(template_, {}));
}

// A run of radio buttons in template order is one exclusive group; any other
// control ends the run. Answers the group the next control would join.
// A group whose first button is a tab stop is one tab stop: whichever
// button is ticked.
QButtonGroup* TemplateDialog::joinRadioGroup(const ControlTemplate& c, QWidget* widget, QButtonGroup* group) {
  auto* radio = qobject_cast<QAbstractButton*>(widget);
  if (c.kind != ControlKind::RadioButton || radio == nullptr) return nullptr;
  if (group == nullptr) {
    group = new QButtonGroup(this);
    group->setProperty(kGroupIsTabStop, bool(c.style & kTabStop));
  }
  group->addButton(radio);
  connect(radio, &QAbstractButton::toggled, group, [group, radio](bool ticked) {
    if (!ticked || !group->property(kGroupIsTabStop).toBool()) return;
    for (QAbstractButton* member : group->buttons())
      member->setFocusPolicy(member == radio ? Qt::StrongFocus : Qt::ClickFocus);
  });
  return group;
}

void TemplateDialog::setAccessibleTexts(const std::vector<AccessibleText>& texts) {
  for (const AccessibleText& text : texts) {
    QWidget* widget = text.control == 0 ? this : control(text.control);
    if (widget == nullptr) continue;
    widget->setAccessibleName(QString::fromStdU16String(text.name));
    widget->setAccessibleDescription(QString::fromStdU16String(text.description));
    if (auto* upDown = qobject_cast<UpDownControl*>(widget))
      upDown->setArrowNames(QString::fromStdU16String(text.upArrow), QString::fromStdU16String(text.downArrow));
  }
}

QWidget* TemplateDialog::control(int number) const {
  const auto found = controls_.find(number);
  return found != controls_.end() ? found->second : nullptr;
}

int TemplateDialog::numberOf(const QWidget* widget) const {
  for (const auto& [number, control] : controls_)
    if (control == widget) return number;
  return kNoNumber;
}

void TemplateDialog::connectCommand(const ControlTemplate& c, QWidget* widget) {
  const int number = c.number;
  if (number == kNoNumber) return;
  const auto send = [this, number] { emit command(number); };
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this, send);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (c.style & kCommandOnChange) connect(edit, &QLineEdit::textChanged, this, send);
  } else if (auto* upDown = qobject_cast<UpDownControl*>(widget)) {
    connect(upDown, &UpDownControl::stepped, this, send);
  } else if (auto* label = qobject_cast<QLabel*>(widget); label && c.kind == ControlKind::Link) {
    connect(label, &QLabel::linkActivated, this, send);
  }
}

void TemplateDialog::setUpFocus() {
  // Every control that can take the focus, in template order: a radio
  // button that becomes its group's tab stop keeps its place.
  for (std::size_t i = 1; i < focusChain_.size(); ++i) setTabOrder(focusChain_[i - 1], focusChain_[i]);
  if (!tabStops_.empty()) tabStops_.front()->setFocus();
}

void TemplateDialog::setWindowStyle() {
  Qt::WindowFlags flags = Qt::Dialog;
  if (template_.style & kResizable) {
    flags = Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  } else if (template_.style & kCaption) {
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  if (template_.style & kTopmost) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);

  const QSize client = units_.size(template_.w, template_.h);
  layout_.setFirstSize(client);
  if (template_.style & kResizable) {
    const QSize room = roomOnScreen();
    makeScrollBars();
    resize(client.boundedTo(room));
    setMinimumSize((client / 2).boundedTo(room));
    setSizeGripEnabled(true);  // Qt hides it while the window is maximised
    if (auto* grip = findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly))
      grip->setAccessibleName(QStringLiteral("Size grip"));
  } else {
    setFixedSize(client);
  }
}

int TemplateDialog::iconSide(ButtonIcon icon) const {
  switch (icon) {
    case ButtonIcon::Small:
      return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    case ButtonIcon::CaptionSize:
      return style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, this);
    case ButtonIcon::Large:
      return kLargeIconSide;
    case ButtonIcon::None:
      break;
  }
  return 0;
}

void TemplateDialog::setIcon(int number, const QIcon& icon) {
  const ControlTemplate* c = template_.find(number);
  auto* button = qobject_cast<QAbstractButton*>(control(number));
  if (!c || !button || c->icon == ButtonIcon::None) return;
  const int side = iconSide(c->icon);
  button->setIcon(icon);
  button->setIconSize(QSize(side, side));
  button->setText(icon.isNull() ? qtext(c->text) : QString());
}

void TemplateDialog::setIcons(const std::map<int, QIcon>& icons) {
  for (const auto& [number, icon] : icons) setIcon(number, icon);
}

void TemplateDialog::reject() { emit command(kCancelCommand); }

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab leaves any control, also one that keeps Tab for itself.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    focusNextPrevChild(!back);
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !hasDefaultButton_) {
    emit command(kOkCommand);
    return;
  }
  QDialog::keyPressEvent(event);
}

QSize TemplateDialog::frameAllowance() const {
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QSize(2 * border, title + 2 * border);
}

QSize TemplateDialog::roomOnScreen() const {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr) return layout_.firstSize();
  return shownOn->availableGeometry().size() - frameAllowance();
}

void TemplateDialog::makeScrollBars() {
  const auto make = [this](Qt::Orientation orientation, const QString& name, const QString& description) {
    auto* bar = new QScrollBar(orientation, this);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setAccessibleName(name);
    bar->setAccessibleDescription(description);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, &TemplateDialog::placeControls);
    return bar;
  };
  scrollX_ = make(Qt::Horizontal, QStringLiteral("Scroll window sideways"),
                  QStringLiteral("Shows the controls that the narrowed window leaves out"));
  scrollY_ = make(Qt::Vertical, QStringLiteral("Scroll window up and down"),
                  QStringLiteral("Shows the controls that the lowered window leaves out"));
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && isAncestorOf(now)) scrollToShow(now);
  });
}

// Below the first size the controls keep their first places and the bars
// scroll them; above it the anchors share out the growth.
void TemplateDialog::placeControls() {
  if (scrollX_ == nullptr) {
    layout_.apply(size());
    return;
  }
  const QSize first = layout_.firstSize();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollX_);
  bool across = width() < first.width();
  bool down = height() < first.height();
  // Each bar takes room from the other direction.
  down = down || (across && height() - bar < first.height());
  across = across || (down && width() - bar < first.width());
  const QSize area(width() - (down ? bar : 0), height() - (across ? bar : 0));
  const auto setUp = [](QScrollBar& scroll, bool shown, int page, int whole, QRect place) {
    const QSignalBlocker quiet(scroll);
    scroll.setRange(0, shown ? whole - page : 0);
    scroll.setPageStep(page);
    scroll.setSingleStep(std::max(1, page / 20));
    scroll.setGeometry(place);
    scroll.setVisible(shown);
  };
  // The corner stays free for the size grip.
  setUp(*scrollX_, across, area.width(), first.width(), QRect(0, height() - bar, width() - bar, bar));
  setUp(*scrollY_, down, area.height(), first.height(), QRect(width() - bar, 0, bar, height() - bar));
  // Painting may be held already (while an operation starts).
  const bool painting = updatesEnabled();
  setUpdatesEnabled(false);
  layout_.apply(area, QPoint(scrollX_->value(), scrollY_->value()));
  setUpdatesEnabled(painting);
}

// The control (a list, not its viewport) comes into sight, its start first
// where it is larger than the window.
void TemplateDialog::scrollToShow(QWidget* widget) {
  if (!scrollX_->isVisible() && !scrollY_->isVisible()) return;
  while (widget->parentWidget() != this) widget = widget->parentWidget();
  if (widget == scrollX_ || widget == scrollY_) return;
  const QRect place = widget->geometry();
  const auto shift = [](int low, int high, int end) {
    if (low < 0) return low;
    if (high >= end) return std::min(high - end + 1, low);
    return 0;
  };
  const int areaWidth = width() - (scrollY_->isVisible() ? scrollY_->width() : 0);
  const int areaHeight = height() - (scrollX_->isVisible() ? scrollX_->height() : 0);
  scrollX_->setValue(scrollX_->value() + shift(place.left(), place.right(), areaWidth));
  scrollY_->setValue(scrollY_->value() + shift(place.top(), place.bottom(), areaHeight));
}

void TemplateDialog::resizeEvent(QResizeEvent* event) {
  placeControls();
  QDialog::resizeEvent(event);
}

void TemplateDialog::wheelEvent(QWheelEvent* event) {
  if (scrollY_ != nullptr && scrollY_->isVisible()) {
    QCoreApplication::sendEvent(scrollY_, event);
    return;
  }
  QDialog::wheelEvent(event);
}

}  // namespace kavrin
