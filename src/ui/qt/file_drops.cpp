#include "ui/qt/file_drops.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>

#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/qt/dialog_builder.h"

namespace kavrin {
namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// Copy where the source offers it, else link; nothing when it offers only a move.
Qt::DropAction safeAction(Qt::DropActions offered) {
  if (offered & Qt::CopyAction) return Qt::CopyAction;
  if (offered & Qt::LinkAction) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

class FileDropFilter : public QObject {
 public:
  FileDropFilter(QWidget& owner, std::function<void(const DroppedItems&)> onDrop)
      : QObject(&owner), onDrop_(std::move(onDrop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
      return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasFormat(kUriList)) return QObject::eventFilter(watched, event);
    const Qt::DropAction action = safeAction(drop->possibleActions());
    if (action == Qt::IgnoreAction) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(action);
    drop->accept();
    if (type == QEvent::Drop) {
      // The data lives only as long as the drop; the handling comes after
      // it, so that a message it shows does not hold the source's drag.
      const QByteArray list = drop->mimeData()->data(kUriList);
      DroppedItems items = parseUriList(std::string_view(list.constData(), static_cast<std::size_t>(list.size())));
      QMetaObject::invokeMethod(
          this, [this, items = std::move(items)] { onDrop_(items); }, Qt::QueuedConnection);
    }
    return true;
  }

 private:
  std::function<void(const DroppedItems&)> onDrop_;
};

}  // namespace

void acceptFileDrops(QWidget& widget, std::function<void(const DroppedItems&)> onDrop) {
  // A scrolling view gets its drag events on its viewport.
  auto* area = qobject_cast<QAbstractScrollArea*>(&widget);
  QWidget& target = area ? *area->viewport() : widget;
  widget.setAcceptDrops(true);
  target.setAcceptDrops(true);
  target.installEventFilter(new FileDropFilter(widget, std::move(onDrop)));
}

void acceptFileDrops(TemplateDialog& dialog, CMainDlg& logic) {
  const auto browse = [&logic](const DroppedItems& items) { logic.onDropOnBrowser(items); };
  if (QWidget* index = dialog.control(kIndexListControl))
    acceptFileDrops(*index, [&logic](const DroppedItems& items) { logic.onDropOnIndexList(items); });
  if (QWidget* tree = dialog.control(kFolderTree)) acceptFileDrops(*tree, browse);
  if (QWidget* path = dialog.control(kCurrentPathEdit)) acceptFileDrops(*path, browse);
}

}  // namespace kavrin
