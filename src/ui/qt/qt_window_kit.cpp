#include "ui/qt/qt_window_kit.h"

#include <algorithm>
#include <exception>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include "ui/control_numbers.h"
#include "ui/qt/balloon_widget.h"
#include "ui/qt/dialog_builder.h"
#include "ui/qt/popup_placement.h"

namespace kavrin {
namespace {

// How often serveUntil() asks its condition while no event arrives: the
// worker's end posts none.
constexpr int kServePollMs = 10;

QString toQString(TextView text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
Text toText(const QString& text) { return text.toStdU16String(); }
// Paths go through the file-name encoding, so a name that is not valid UTF-8
// comes back as the same bytes the file system holds.
Text toPath(const QString& path) { return fromNative(QFile::encodeName(path).toStdString()); }
QString toQPath(TextView path) { return QFile::decodeName(QByteArray::fromStdString(toNative(path))); }

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The buttons, the first being the default one, and the answer of a box
// closed without a button.
struct BoxButtons {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton first;
  MessageAnswer dismissed;
};

BoxButtons boxButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, MessageAnswer::Cancel};
    case MessageButtons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, MessageAnswer::No};
    case MessageButtons::YesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, MessageAnswer::Cancel};
    case MessageButtons::Ok: break;
  }
  return {QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok};
}

MessageAnswer answerOf(QMessageBox::StandardButton button, MessageAnswer dismissed) {
  switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return dismissed;
  }
}

QString nameFilter(const FileDialogSpec& spec) {
  const QString name = toQString(spec.filterName);
  const QString pattern = toQString(spec.filterPattern);
  // The dialog reads the patterns from the parentheses of the filter's text.
  if (pattern.isEmpty() || name.contains(u'(' + pattern + u')')) return name;
  return name + QStringLiteral(" (") + pattern + u')';
}

// A folder that is gone leaves the dialog where it would open anyway.
void openAt(QFileDialog& dialog, TextView folder) {
  const QString path = toQPath(folder);
  if (!path.isEmpty() && QFileInfo(path).isDir()) dialog.setDirectory(path);
}

QWidget* dialogOwner(QWidget* mainWindow) {
  QWidget* active = QApplication::activeWindow();
  return active != nullptr ? active : mainWindow;
}

// Checks or unchecks a button even when it is one of an exclusive set, which
// Qt otherwise refuses to leave without a checked member.
void forceChecked(QAbstractButton& button, bool checked) {
  QButtonGroup* group = button.group();
  const bool groupExclusive = group != nullptr && group->exclusive();
  const bool autoExclusive = button.autoExclusive();
  if (groupExclusive) group->setExclusive(false);
  button.setAutoExclusive(false);
  button.setChecked(checked);
  button.setAutoExclusive(autoExclusive);
  if (groupExclusive) group->setExclusive(true);
}

}  // namespace

// Reports the main window's moves and activation changes.
class QtWindowKit::WindowWatcher : public QObject {
 public:
  using QObject::QObject;
  std::function<void()> handler;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        if (handler) handler();
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }
};

QtWindowKit::QtWindowKit(QWidget* mainWindow, ControlLookup lookup)
    : lookup_(std::move(lookup)), watcher_(new WindowWatcher) {
  setMainWindow(mainWindow);
}

QtWindowKit::~QtWindowKit() {
  // Deleting the filter takes it off the main window's list.
  delete watcher_;
  if (balloon_) delete balloon_.data();
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

void QtWindowKit::setMainWindow(QWidget* mainWindow) {
  if (mainWindow_) mainWindow_->removeEventFilter(watcher_);
  mainWindow_ = mainWindow;
  if (mainWindow != nullptr) mainWindow->installEventFilter(watcher_);
}

void QtWindowKit::setWindowMovedOrActivated(std::function<void()> handler) { watcher_->handler = std::move(handler); }

BalloonWidget* QtWindowKit::balloon() const { return balloon_; }

QWidget* QtWindowKit::widget(int control) const {
  if (control == kMainWindow) return mainWindow_;
  return lookup_ ? lookup_(control) : nullptr;
}

bool QtWindowKit::onWindowThread() const { return QThread::currentThread() == windowThreadAnchor_.thread(); }

MessageAnswer QtWindowKit::messageBox(TextView text, TextView caption, MessageIcon icon, MessageButtons buttons) {
  if (!onWindowThread()) {
    MessageAnswer answer = MessageAnswer::Ok;
    callOnWindowThread([&] { answer = messageBox(text, caption, icon, buttons); });
    return answer;
  }
  const BoxButtons set = boxButtons(buttons);
  QMessageBox box(boxIcon(icon), toQString(caption), toQString(text), set.buttons, mainWindow_);
  // Our texts hold "<" and ">" that must never be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(set.first);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  return clicked == nullptr ? set.dismissed : answerOf(box.standardButton(clicked), set.dismissed);
}

std::optional<Text> QtWindowKit::controlText(int control) {
  QWidget* w = widget(control);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return toText(edit->text());
  if (auto* label = qobject_cast<QLabel*>(w)) return toText(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return toText(button->text());
  if (auto* spin = qobject_cast<QSpinBox*>(w)) return toText(QString::number(spin->value()));
  if (w != nullptr && w->isWindow()) return toText(w->windowTitle());
  return std::nullopt;
}

bool QtWindowKit::setControlText(int control, TextView text) {
  QWidget* w = widget(control);
  const QString value = toQString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(value);
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    bool number = false;
    const int n = value.toInt(&number);
    if (!number) return false;
    spin->setValue(n);
  } else if (w != nullptr && w->isWindow()) {
    w->setWindowTitle(value);
  } else {
    return false;
  }
  return true;
}

bool QtWindowKit::isChecked(int control) {
  auto* button = qobject_cast<QAbstractButton*>(widget(control));
  return button != nullptr && button->isChecked();
}

void QtWindowKit::setChecked(int control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(widget(control));
  if (button != nullptr && button->isCheckable()) forceChecked(*button, checked);
}

bool QtWindowKit::isEnabled(int control) {
  QWidget* w = widget(control);
  return w != nullptr && w->isEnabled();
}

void QtWindowKit::setEnabled(int control, bool enabled) {
  if (QWidget* w = widget(control)) w->setEnabled(enabled);
}

void QtWindowKit::setCaret(int control, int start, int end) {
  auto* edit = qobject_cast<QLineEdit*>(widget(control));
  if (edit == nullptr) return;
  const int length = static_cast<int>(edit->text().size());
  if (start < 0) {
    edit->deselect();
    return;
  }
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  if (start == end) {
    edit->deselect();
    edit->setCursorPosition(start);
  } else {
    edit->setSelection(start, end - start);
  }
}

void QtWindowKit::setFocus(int control) {
  if (QWidget* w = widget(control)) w->setFocus(Qt::OtherFocusReason);
}

int QtWindowKit::focusedControl() {
  auto* dialog = qobject_cast<TemplateDialog*>(mainWindow_.data());
  if (dialog == nullptr) return kMainWindow;
  // The focus may sit inside a control (a view's editor): the control is
  // the nearest numbered widget above it.
  for (QWidget* w = dialog->focusWidget(); w != nullptr && w != dialog; w = w->parentWidget())
    if (const int number = dialog->numberOf(w); number != kNoNumber) return number;
  return kMainWindow;
}

void QtWindowKit::beep() { QApplication::beep(); }

void QtWindowKit::setWaitCursor(bool waiting) {
  // The override cursors stack; keep at most one of ours on it.
  if (waiting == waitCursor_) return;
  waitCursor_ = waiting;
  if (waiting)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtWindowKit::setProgressRange(int control, int maximum) {
  // A range of 0..0 would turn the bar into a busy indicator.
  if (auto* bar = qobject_cast<QProgressBar*>(widget(control))) bar->setRange(0, std::max(maximum, 1));
}

void QtWindowKit::setProgressPosition(int control, int position) {
  if (auto* bar = qobject_cast<QProgressBar*>(widget(control)))
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void QtWindowKit::setRedraw(int control, bool redraw) {
  if (QWidget* w = widget(control)) w->setUpdatesEnabled(redraw);
}

// Longer than this, and the user should see the greyed controls and the
// progress; shorter, and the change would only flash.
constexpr int kPaintHoldMs = 100;

void QtWindowKit::holdPaint(bool hold) {
  if (!mainWindow_ || hold == paintHeld_) return;
  paintHeld_ = hold;
  // Enabling updates again repaints the whole window once.
  mainWindow_->setUpdatesEnabled(!hold);
  if (!hold) return;
  const unsigned thisHold = ++paintHold_;
  QTimer::singleShot(kPaintHoldMs, mainWindow_, [this, thisHold] {
    if (thisHold == paintHold_) holdPaint(false);
  });
}

BalloonHandle QtWindowKit::showBalloon(int control, BalloonIcon icon, TextView title, TextView text) {
  if (!onWindowThread()) {
    BalloonHandle handle = 0;
    callOnWindowThread([&] { handle = showBalloon(control, icon, title, text); });
    return handle;
  }
  closeBalloon(balloonHandle_);
  QWidget* anchor = widget(control);
  if (anchor == nullptr) anchor = mainWindow_;
  if (anchor == nullptr) return 0;
  const QPoint point = anchor->mapToGlobal(QPoint(10, 15));
  balloon_ = new BalloonWidget(mainWindow_, icon, toQString(title), toQString(text), point);
  balloon_->show();
  balloon_->raise();
  balloonHandle_ = ++lastHandle_;
  return balloonHandle_;
}

void QtWindowKit::closeBalloon(BalloonHandle balloon) {
  // A handle of a balloon already gone (replaced, clicked away) closes nothing.
  if (balloon == 0 || balloon != balloonHandle_) return;
  balloonHandle_ = 0;
  if (balloon_) balloon_->close();
  balloon_ = nullptr;
}

QPoint QtWindowKit::menuPoint(MenuPlace place, int control) const {
  if (place == MenuPlace::BelowTreeSelection) {
    auto* tree = qobject_cast<QAbstractItemView*>(widget(kFolderTree));
    const QRect item = tree != nullptr ? tree->visualRect(tree->currentIndex()) : QRect();
    if (item.isValid()) return tree->viewport()->mapToGlobal(QPoint(item.left() + 15, item.top() + item.height() - 3));
  } else if (place == MenuPlace::BelowControl) {
    if (QWidget* button = widget(control)) return button->mapToGlobal(QPoint(0, button->height()));
  }
  return QCursor::pos();
}

int QtWindowKit::popupMenu(const std::vector<MenuItem>& items, MenuPlace place, int control) {
  QMenu menu(mainWindow_);
  for (const MenuItem& item : items) {
    if (item.command == 0)
      menu.addSeparator();
    else
      menu.addAction(toQString(item.text))->setData(item.command);
  }
  QPoint point = menuPoint(place, control);
  if (place == MenuPlace::AtCursor) {
    if (mainWindow_ && !mainWindow_->isActiveWindow()) mainWindow_->activateWindow();
  } else {
    point = correctedMenuPoint(point, currentScreenAreas());
  }
  const QAction* chosen = menu.exec(point);
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

// The desktop's own dialogs where the platform offers them (the widget
// dialog otherwise), opening at the folder the user works in rather than
// the program's working folder.
std::optional<Text> QtWindowKit::chooseFile(const FileDialogSpec& spec) {
  QFileDialog dialog(dialogOwner(mainWindow_));
  openAt(dialog, spec.folder);
  dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Save asks before it overwrites (the dialog's default); open takes only
  // a file that exists.
  dialog.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(nameFilter(spec));
  dialog.setDefaultSuffix(toQString(spec.defaultExtension));
  dialog.setFilter(dialog.filter() | QDir::Hidden);
  dialog.selectFile(toQString(spec.initialName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return toPath(dialog.selectedFiles().constFirst());
}

std::optional<Text> QtWindowKit::chooseFolder(TextView title, TextView startFolder) {
  QFileDialog dialog(mainWindow_, toQString(title));
  openAt(dialog, startFolder);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return toPath(dialog.selectedFiles().constFirst());
}

void QtWindowKit::setAlwaysOnTop(bool onTop) {
  if (!mainWindow_ || mainWindow_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool visible = mainWindow_->isVisible();
  const Qt::WindowStates state = mainWindow_->windowState();
  const QRect geometry = mainWindow_->geometry();
  // Changing the flags hides the window; it comes back where it was.
  mainWindow_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (!visible) return;
  if (state == Qt::WindowNoState) mainWindow_->setGeometry(geometry);
  mainWindow_->setWindowState(state);
  mainWindow_->show();
}

void QtWindowKit::callOnWindowThread(const std::function<void()>& work) {
  if (onWindowThread()) {
    work();
    return;
  }
  // An exception must not unwind through the window thread's event loop: it
  // is carried back to the caller.
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      &windowThreadAnchor_,
      [&] {
        try {
          work();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

void QtWindowKit::serveUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(kServePollMs);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start();
  loop.exec();
}

}  // namespace kavrin
