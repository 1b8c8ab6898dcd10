#include "ui/qt/main_window.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>

#include "ui/control_numbers.h"
#include "ui/popup_menus.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/button_icons.h"
#include "ui/qt/control_tips_qt.h"
#include "ui/qt/file_drops.h"
#include "ui/qt/fix_name_dialog.h"
#include "ui/qt/folder_tree_model.h"
#include "ui/qt/folder_tree_view.h"
#include "ui/qt/history_dialog.h"
#include "ui/qt/index_list_model.h"
#include "ui/qt/index_list_view.h"
#include "ui/qt/source_list_model.h"
#include "ui/qt/source_list_view.h"

namespace kavrin {

MainWindow::MainWindow(FileSystem& fs, QObject* parent) : QObject(parent) {
  // The kit finds controls through the dialog, which needs the views, which
  // need the logic's models, which need the kit: the lookup reads dialog_
  // when called, and the kit learns its window once the dialog exists.
  kit_ = std::make_unique<QtWindowKit>(nullptr, [this](int number) -> QWidget* {
    return dialog_ ? dialog_->control(number) : nullptr;
  });
  dlg_ = std::make_unique<CMainDlg>(*kit_, fs);
  dlg_->shell = &shell_;
  dlg_->store = &store_;
  dlg_->atomicFile = &atomicFile_;
  dlg_->records = &records_;
  indexModel_ = std::make_unique<IndexListModel>(dlg_->indexList);
  sourceModel_ = std::make_unique<SourceListModel>(dlg_->sourceList);
  treeModel_ = std::make_unique<FolderTreeModel>(dlg_->folderTree);

  const std::map<int, ControlMaker> makers = {
      {kIndexListControl, [this](QWidget* p) -> QWidget* { return new IndexListView(*indexModel_, p); }},
      {kSourceListControl, [this](QWidget* p) -> QWidget* { return new SourceListView(*sourceModel_, p); }},
      {kFolderTree, [this](QWidget* p) -> QWidget* { return new FolderTreeView(*treeModel_, p); }},
  };
  dialog_ = std::make_unique<TemplateDialog>(mainDialogTemplate(), nullptr, makers);
  kit_->setMainWindow(dialog_.get());
  connect(dialog_.get(), &TemplateDialog::command, this, &MainWindow::onCommand);
  connectViews();
  acceptFileDrops(*dialog_, *dlg_);
  startUp();
}

MainWindow::~MainWindow() {
  // The logic may still wait for its worker, which reaches the window.
  if (dlg_ && dlg_->operationRunning()) dlg_->close();
}

void MainWindow::connectViews() {
  auto* index = static_cast<IndexListView*>(dialog_->control(kIndexListControl));
  auto* source = static_cast<SourceListView*>(dialog_->control(kSourceListControl));
  auto* tree = static_cast<FolderTreeView*>(dialog_->control(kFolderTree));
  CMainDlg* dlg = dlg_.get();
  connect(index, &IndexListView::contextMenuRequested, this, [dlg](bool hit) { dlg->onIndexListContextMenu(hit); });
  connect(index, &IndexListView::rowDoubleClicked, this, [dlg](int) { dlg->onIndexListDoubleClick(); });
  connect(index, &IndexListView::deleteKeyPressed, this, [dlg] { dlg->onIndexListDeleteKey(); });
  connect(source, &SourceListView::contextMenuRequested, this, [dlg](bool hit) { dlg->onSourceListContextMenu(hit); });
  connect(source, &SourceListView::rowDoubleClicked, this, [dlg](int) { dlg->onSourceDoubleClick(); });
  connect(tree, &FolderTreeView::contextMenuRequested, this, [dlg] { dlg->onTreeContextMenu(); });
  tree->onExpand = [dlg](FolderNode& node) { dlg->onTreeExpand(node); };
  tree->onSelect = [dlg](FolderNode& node) { dlg->onTreeSelect(node); };
  kit_->setWindowMovedOrActivated([dlg, this] {
    kit_->closeBalloon(dlg->openBalloon);
    dlg->openBalloon = 0;
  });
}

void MainWindow::startUp() {
  dialog_->setWindowTitle(QStringLiteral("Kavrin"));
  dialog_->setWindowIcon(windowIcon());
  dialog_->setIcons(buttonIcons());
  installControlTips(*dialog_, mainWindowTips());
  kit_->setControlText(kStatusLabel, u"Kavrin:");
  kit_->setProgressPosition(kProgressBar, 0);
  kit_->setEnabled(kStatusLabel, false);
  kit_->setEnabled(kProgressBar, false);
  kit_->setControlText(kStepEdit, u"1");
  dlg_->showAbout = [this] { showAboutBox(dialog_.get()); };
  dlg_->showFixName = [this] { showFixNameDialog(dialog_.get(), dlg_->fixRules, dlg_->fixDialogCreated); };
  dlg_->showHistory = [this] { showHistoryDialog(*dlg_, dialog_.get()); };
  // The history's shortcut works wherever the focus is in the window.
  auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), dialog_.get());
  history->setContext(Qt::WindowShortcut);
  connect(history, &QShortcut::activated, this, [this] { dlg_->onCommand(kMenuHistory); });
  dlg_->initialiseSettings();
}

void MainWindow::show() {
  if (QScreen* screen = dialog_->screen()) {
    // Before the first showing the frame is not known: its guess keeps the
    // title bar and the bottom edge on the screen.
    QRect frame = dialog_->frameGeometry();
    if (frame.size() == dialog_->size()) frame.setSize(frame.size() + dialog_->frameAllowance());
    frame.moveCenter(screen->availableGeometry().center());
    dialog_->move(frame.topLeft());
  }
  dialog_->show();
  // Without a window manager nothing else makes it the active window, and a
  // window that is not active has no focused control to report.
  dialog_->activateWindow();
  if (QWidget* path = dialog_->control(kCurrentPathEdit)) path->setFocus();
  // Once the window is there to ask from: an operation that did not end is
  // offered for recovery, or the last one for undo.
  dlg_->restoreOperations();
}

void MainWindow::onCommand(int number) {
  if (number != kCloseCommand) {
    dlg_->onCommand(number);
    return;
  }
  if (closing_) return;
  closing_ = true;
  const int code = dlg_->close();
  dialog_->hide();
  emit finished(code);
}

}  // namespace kavrin
