#pragma once
// A main dialog over the scripted kit and the real file system, in a fresh
// folder. The test thread is the kit's window thread: commands that start
// the worker are followed by finish(), which serves the window until the
// worker has ended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/scripted_window_kit.h"
#include "platform/path_steps_file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"
#include "ui/control_numbers.h"
#include "ui/main_dlg.h"

namespace kavrin::testing {

// The real file services, with hooks the worker thread runs before each
// rename and each copy: a test can take a name or request a cancel at an
// exact row.
class HookedFileSystem : public PathStepsFileSystem {
 public:
  FsError moveNoReplace(TextView from, TextView to) override {
    if (beforeRename) beforeRename(from, to);
    return PosixFileSystem::moveNoReplace(from, to);
  }
  FsError copyToNew(TextView from, TextView base, TextView relative, FileIdentity& made,
                    bool withChecksum) override {
    if (beforeCopy) beforeCopy(from, relative);
    return PosixFileSystem::copyToNew(from, base, relative, made, withChecksum);
  }
  bool readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const override {
    const bool whole = PosixFileSystem::readWholeFolder(folder, visit);
    if (afterListing) afterListing(folder);
    return whole;
  }
  std::function<void(TextView, TextView)> beforeRename;
  std::function<void(TextView)> afterListing;  // the test pass has just read this folder
  std::function<void(TextView, TextView)> beforeCopy;  // source, path below the destination
};

class MainDlgTest : public ::testing::Test {
 protected:
  MainDlgTest() : records(state.path()), dlg(kit, fs) {
    dlg.records = &records;
    kit.control(kFormatEdit).text = u"/i";
    kit.control(kStartFromEdit).text = u"1";
    kit.control(kCurrentPathEdit).text = folder.path();
    dlg.settings.AutomaticDigit = 0;  // names without padding unless a test wants it
  }

  // Files with these names in the folder, and a row for each in that order.
  void addFiles(const std::vector<std::string>& names) {
    std::vector<IndexItem> rows;
    for (const std::string& name : names) {
      writeFile(folder.native(name), name);
      rows.push_back(rowFor(name));
    }
    dlg.indexList.insertRows(dlg.indexList.size(), std::move(rows));
  }

  IndexItem rowFor(const std::string& name) const {
    IndexItem item;
    item.OldName = fromNative(name);
    item.Preview = u"No Info";
    item.SourcePath = folder.path(name);
    return item;
  }

  void setFormat(const char16_t* format) { kit.control(kFormatEdit).text = format; }
  void setStart(const char16_t* start) { kit.control(kStartFromEdit).text = start; }

  // Requests a cancel while the worker makes rename number n: that rename
  // still happens, the next row sees the request.
  void cancelAfterRenames(int n) {
    fs.beforeRename = [this, n, seen = 0](TextView, TextView) mutable {
      if (++seen == n) dlg.worker.cancelRequested = true;
    };
  }

  void command(int number) { dlg.onCommand(number); }
  void finish() {
    kit.serveUntil([&] { return !dlg.operationRunning(); });
  }
  void commandAndFinish(int number) {
    command(number);
    finish();
  }

  bool has(const std::string& name) const { return entryExists(folder.native(name)); }
  std::string contents(const std::string& name) const { return readFile(folder.native(name)); }
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (const IndexItem& row : dlg.indexList.rows()) out.push_back(toUtf8(row.Result));
    return out;
  }

  TempFolder folder;
  TempFolder state;  // where the operation records go
  PosixRecordStore records;
  ScriptedWindowKit kit;
  HookedFileSystem fs;
  CMainDlg dlg;
};

}  // namespace kavrin::testing
