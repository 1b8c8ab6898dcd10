// Project files and the index list export. Save and load run on the worker.
// A save formats the rows where they live, on the window thread, a batch per
// call, and streams the bytes out on the worker into a file that replaces
// the old one in one step; a load reads the file whole on the worker and
// hands the rows over in batches. The cancel is polled once per row either
// way; the progress bar moves a batch at a time.

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "operations/progress_reporter.h"
#include "persistence/list_export.h"
#include "persistence/project_file.h"
#include "persistence/project_paths.h"
#include "persistence/project_reader.h"
#include "persistence/project_writer.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"
#include "ui/operation_controls.h"
#include "ui/popup_menus.h"

namespace kavrin {
namespace {

// Rows a save formats per call to the window thread, in a millisecond or
// two. Calls are few: each wakes a sleeping thread, which on a machine of
// few processors costs as much as formatting thousands of rows.
constexpr std::size_t kSaveBatch = 65536;
// Rows a load hands over per call: they are copies, and a whole large list
// is never copied at once.
constexpr std::size_t kLoadBatch = 4096;

FileDialogSpec projectDialog(bool save, TextView folder) {
  return {save, u"Kavrin Settings", u"kvn", u"Kavrin files (*.kvn)", u"*.kvn", Text(folder)};
}

std::int32_t flag(bool on) { return on ? 1 : 0; }

ProjectSettings projectSettingsOf(const CMainDlg& dlg) {
  ProjectSettings s;
  static_cast<WindowSettings&>(s) = dlg.windowSettings();
  s.Undo = flag(dlg.indexList.undoAvailable());
  s.RenamedToItem = dlg.RenamedToItem;
  if (dlg.indexList.undoAvailable() && dlg.undoRecord() != nullptr) s.UndoRecord = dlg.undoRecord()->id;
  return s;
}

// The home folder goes through setHome, which normalises it.
void takeProjectSettings(CMainDlg& dlg, const ProjectSettings& s) {
  dlg.takeWindowSettings(s);
  dlg.RenamedToItem = s.RenamedToItem;
  dlg.setHome(s.DefaultPath);
}

}  // namespace

std::span<const CMainDlg::CommandRow> CMainDlg::projectCommands() {
  static constexpr CommandRow kCommands[] = {
      {kMenuSaveProject, &CMainDlg::onSaveProject},
      {kMenuLoadProject, &CMainDlg::onLoadProject},
      {kMenuSaveList, &CMainDlg::exportIndexList},
  };
  return kCommands;
}

void CMainDlg::onSaveProject() { startProjectOperation(kSaveProjectOperation); }

void CMainDlg::onLoadProject() { startProjectOperation(kLoadProjectOperation); }

void CMainDlg::startProjectOperation(WorkerOperation operation) {
  if (worker.running()) {
    worker.cancelRequested = true;
    return;
  }
  std::optional<Text> path = kit_.chooseFile(projectDialog(operation == kSaveProjectOperation, currentPath));
  if (!path) return;
  projectPath_ = std::move(*path);
  launch(operation);
}

OperationAnswer CMainDlg::saveProject() {
  const Text path = std::exchange(projectPath_, Text());
  std::size_t n = 0;
  ProjectSettings settingsNow;
  onWindow([&] {
    n = indexList.size();
    exchangeEditFields(true);
    settingsNow = projectSettingsOf(*this);
  });
  ProjectWriter writer(atomicFile, path, settingsNow, n);
  // Two passes over the rows: their Index texts, then the rows whole. The
  // cancel is polled in the first, so the second takes the rows before it.
  // Both format the rows where they live, on the window thread, as many per
  // call as the writer's buffer takes, at most a batch; the file is written
  // here, on the worker. The bar takes a call's steps at once.
  const auto room = [&](std::size_t steps) { return steps < kSaveBatch && !writer.full(); };
  OperationAnswer answer = OperationAnswer::Done;
  std::size_t taken = 0;
  {
    ProgressReporter progress(progressBar());
    while (taken < n && answer == OperationAnswer::Done) {
      std::size_t steps = 0;
      onWindow([&] {
        const std::span<const IndexItem> rows = indexList.rows();
        for (; taken < n && room(steps); ++taken) {
          ++steps;
          if (worker.cancelRequested.load(std::memory_order_relaxed)) {
            answer = OperationAnswer::Cancelled;
            break;
          }
          writer.addIndex(rows, taken);
        }
      });
      progress.step(static_cast<int>(steps));
      writer.flush();
    }
  }
  if (atomicFile == nullptr) return answer;
  for (std::size_t done = 0; done < taken;) {
    onWindow([&] {
      const std::span<const IndexItem> rows = indexList.rows();
      for (std::size_t steps = 0; done < taken && room(steps); ++steps) writer.addRow(rows[done++]);
    });
    writer.flush();
  }
  // Cancelled, the file still gets the settings and the rows before the
  // cancel, with "Count" telling how many there were.
  if (!writer.commit())
    onWindow([&] {
      kit_.messageBox(u"Error while saving project! The file keeps what it held before.", u"Kavrin",
                      MessageIcon::Error, MessageButtons::Ok);
    });
  return answer;
}

OperationAnswer CMainDlg::loadProject() {
  const Text path = std::exchange(projectPath_, Text());
  if (atomicFile != nullptr) ensureProjectFile(fs_, *atomicFile, path, std::nullopt);
  const ProjectReader reader(readProjectFile(path).value_or(ProfileBytes()));
  if (!reader.accepted()) {
    onWindow([&] {
      kit_.messageBox(u"Loading error target file not valid!", u"Kavrin", MessageIcon::Error, MessageButtons::Ok);
    });
    return OperationAnswer::Done;
  }
  const std::size_t n = reader.rowCount();
  const Text folder = projectFolder(fs_, Text(), path);
  onWindow([&] {
    indexList.clearAll();
    showProgress(kit_, true, static_cast<int>(n), u"Loading:");
  });
  {
    ProgressReporter progress(progressBar());
    std::vector<IndexItem> batch;
    for (std::size_t i = 0; i < n;) {
      batch.clear();
      for (; i < n && batch.size() < kLoadBatch; ++i) {
        progress.step();
        // The rows read so far go again with the worker's clearAll.
        if (worker.cancelRequested.load(std::memory_order_relaxed)) return OperationAnswer::Cancelled;
        batch.push_back(reader.row(i));
        batch.back().SourcePath = projectPath(fs_, folder, batch.back().SourcePath);
      }
      onWindow([&] { indexList.insertRows(indexList.size(), std::move(batch)); });
    }
  }
  // The settings only after the last row: a cancelled load keeps the old ones.
  ProjectSettings loaded = reader.settings();
  loaded.Destination = projectPath(fs_, folder, loaded.Destination);
  onWindow([&] {
    takeProjectSettings(*this, loaded);
    takeProjectUndo(loaded.Undo != 0, loaded.UndoRecord);
  });
  applySettingsToWindow();
  onWindow([&] { exchangeEditFields(false); });
  return OperationAnswer::Done;
}

void CMainDlg::exportIndexList() {
  const std::optional<Text> path =
      kit_.chooseFile({true, u"Index List", u"csv", u"Tab delimited (*.csv)", u"*.csv", currentPath});
  if (!path) return;
  const bool written = atomicFile != nullptr &&
                       writeDelimitedList(*atomicFile, *path, indexList.rows(), kIndexColumnCount, kIndexListHeader);
  if (!written)
    kit_.messageBox(u"Error while saving index list!", u"Kavrin", MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace kavrin
