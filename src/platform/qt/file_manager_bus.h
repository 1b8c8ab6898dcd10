#pragma once
// Showing an entry in the desktop's file manager over the session bus
// (org.freedesktop.FileManager1, ShowItems: a window of its folder with the
// entry selected).
//
// Window thread only, and it never waits there: the bus is asked whether a
// file manager runs (NameHasOwner) or can be started (ListActivatableNames),
// then asked to show the entry, each step an asynchronous call whose answer
// continues on the window thread. The entry's folder is opened instead only
// when no file manager is there or it answered with an error: never both, so
// a file manager that takes seconds to start opens one window, not two.

#include <QDBusConnection>
#include <QString>
#include <functional>

namespace kavrin {

// How long a file manager may take to answer (its start included) before
// the call is given up. A call given up this way opens nothing: the file
// manager may still be showing the entry.
inline constexpr int kFileManagerAnswerMs = 150000;

// uri names the entry ("file:///..."); instead is run at most once.
void showInFileManager(const QDBusConnection& bus, const QString& uri, std::function<void()> instead);

}  // namespace kavrin
