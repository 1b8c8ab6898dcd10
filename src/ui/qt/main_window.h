#pragma once
// The program's main window: the main dialog built from its template, the
// views over the logic's models, the window kit and the desktop services,
// each notification wired to its CMainDlg handler.
//
// Window thread only. finished(code) is emitted once the logic has closed
// (after any running operation has ended); the window is hidden by then.

#include <QObject>
#include <memory>

#include "platform/posix/posix_atomic_file.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix/posix_settings_store.h"
#include "platform/qt/qt_shell_services.h"
#include "ui/main_dlg.h"
#include "ui/qt/balloon_widget.h"
#include "ui/qt/dialog_builder.h"
#include "ui/qt/qt_window_kit.h"

namespace kavrin {

class IndexListModel;
class SourceListModel;
class FolderTreeModel;

class MainWindow : public QObject {
  Q_OBJECT

 public:
  explicit MainWindow(FileSystem& fs, QObject* parent = nullptr);
  ~MainWindow() override;

  TemplateDialog& dialog() { return *dialog_; }
  CMainDlg& logic() { return *dlg_; }
  QtWindowKit& kit() { return *kit_; }

  // Shows the window centred on its screen's work area.
  void show();

 signals:
  void finished(int exitCode);

 private:
  void startUp();
  void connectViews();
  void onCommand(int number);

  PosixSettingsStore store_;
  PosixAtomicFile atomicFile_;
  PosixRecordStore records_;
  QtShellServices shell_;
  std::unique_ptr<QtWindowKit> kit_;
  std::unique_ptr<CMainDlg> dlg_;
  std::unique_ptr<IndexListModel> indexModel_;
  std::unique_ptr<SourceListModel> sourceModel_;
  std::unique_ptr<FolderTreeModel> treeModel_;
  std::unique_ptr<TemplateDialog> dialog_;
  bool closing_ = false;
};

}  // namespace kavrin
