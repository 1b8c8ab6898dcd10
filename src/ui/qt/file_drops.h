#pragma once
// Files and folders dropped from a file manager. The drop's "text/uri-list"
// is read as bytes and decoded by the core (platform/uri_list.h), so a name
// that is not UTF-8 arrives exact; QMimeData::urls() would turn it into
// U+FFFD. Drops of anything else are left to the widget (the path box still
// takes dropped text as typing).
//
// The drop is offered as a copy or a link, never a move: a source that
// honours a move would delete what it handed over.
//
// Window thread only.

#include <QObject>
#include <functional>

#include "platform/uri_list.h"

class QWidget;

namespace kavrin {

class TemplateDialog;
class CMainDlg;

// Takes file drops on widget (on its viewport when it scrolls) and hands
// them to onDrop, from the event loop once the drop is over. The filter is
// owned by the widget.
void acceptFileDrops(QWidget& widget, std::function<void(const DroppedItems&)> onDrop);

// The main window's drop targets: the index list adds what is dropped, the
// folder tree and the path box browse to it.
void acceptFileDrops(TemplateDialog& dialog, CMainDlg& logic);

}  // namespace kavrin
