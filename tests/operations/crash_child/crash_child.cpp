// The program the crash tests start and kill: one recorded operation, run
// through the same core calls as the dialog's worker, without a window.
//
//   kavrin_crash_child <scenario> run  <work folder> <record folder> <files>
//       renames the scenario's rows in place, or copies them into dest/
//   kavrin_crash_child <scenario> undo <work folder> <record folder> <files>
//       undoes the last operation of the record folder, as "Undo" does after
//       the program started again
//   kavrin_crash_child <scenario> finish|reverse <work folder> <record folder> <files>
//       recovers the operation that did not end, as kavrin-cli recover does
//
// Ends 0 when every row was done, 1 when some were not, 2 on bad arguments,
// 3 when another recovery holds the operation (the message on standard
// error names it), 4 when there was nothing to recover.

#include <atomic>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "indexlist/index_list.h"
#include "operations/crash_scenario.h"
#include "operations/operation_context.h"
#include "operations/operation_plans.h"
#include "operations/progress_reporter.h"
#include "operations/record_codec.h"
#include "operations/recovery.h"
#include "operations/rename_operation.h"
#include "operations/undo_operation.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"

namespace kavrin::crash {
namespace {

std::vector<IndexItem> rowsOf(Scenario scenario, const std::string& work, std::size_t files) {
  std::vector<IndexItem> items;
  for (const ScenarioRow& row : scenarioRows(scenario, files)) {
    IndexItem item;
    item.SourcePath = fromNative(work + "/" + row.source);
    item.OldName = fromNative(row.source.substr(row.source.rfind('/') + 1));
    item.Preview = fromNative(row.preview);
    items.push_back(std::move(item));
  }
  return items;
}

// The last operation, taken as the dialog takes it when it starts: the
// newest ended record, when it is whole, sound, and not undone yet.
std::unique_ptr<OperationRecord> lastOperation(RecordStore& store) {
  for (const RecordName& name : store.list()) {
    if (name.open) continue;
    const std::optional<std::string> bytes = store.read(name.id);
    if (!bytes) return nullptr;
    ParsedRecord parsed = parseRecord(*bytes);
    if (!parsed.planWhole || !recordIsSound(parsed.record) || parsed.record.kind == OperationKind::Undo ||
        parsed.record.closure != RecordClosure::None)
      return nullptr;
    return std::make_unique<OperationRecord>(std::move(parsed.record));
  }
  return nullptr;
}

int recover(const std::string& records, bool finish) {
  PosixFileSystem fs;
  PosixRecordStore store(fromNative(records));
  RecoverySearch search = takeRecovery(store, [](TextView, TextView) {});
  if (!search.recovery) {
    if (search.heldId.empty()) return 4;
    std::fprintf(stderr, "%s\n", toUtf8(heldText(search.heldId, search.heldBy)).c_str());
    return 3;
  }
  probeRecovery(fs, *search.recovery);
  std::atomic<bool> cancel{false};
  const RecordedOutcome outcome = runRecovery(fs, store, *search.recovery, finish, cancel, nullptr);
  return outcome.answer == OperationAnswer::Done && outcome.failures.empty() ? 0 : 1;
}

int run(Scenario scenario, bool undo, const std::string& work, const std::string& records, std::size_t files) {
  PosixFileSystem fs;
  PosixRecordStore store(fromNative(records));
  IndexList list;
  std::atomic<bool> cancel{false};
  ProgressReporter progress([](int) {});
  OperationContext context{[](const std::function<void()>& call) { call(); }, fs, list, cancel, progress};
  list.insertRows(0, rowsOf(scenario, work, files));

  RecordedOutcome outcome;
  if (undo) {
    const std::unique_ptr<OperationRecord> last = lastOperation(store);
    if (!last) {
      std::fprintf(stderr, "crash child: no operation to undo in %s\n", records.c_str());
      return 1;
    }
    outcome = undoOperation(context, store, *last);
  } else {
    const bool inPlace = scenario == Scenario::Rename || scenario == Scenario::Renumber;
    RenameSetup setup{scenario != Scenario::CopyTrees, !inPlace, fromNative(work + "/" + kDestination)};
    setup.safeOrder = scenario == Scenario::Renumber;
    outcome = renameOperation(context, store, setup);
  }
  if (outcome.answer != OperationAnswer::Done || !outcome.failures.empty()) {
    std::fprintf(stderr, "crash child: answer %d, %zu rows failed: %s\n", static_cast<int>(outcome.answer),
                 outcome.failures.size(), toUtf8(outcome.message).c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace kavrin::crash

int main(int argc, char** argv) {
  using namespace kavrin::crash;
  const std::optional<Scenario> scenario = argc == 6 ? scenarioNamed(argv[1]) : std::nullopt;
  const std::string action = argc == 6 ? argv[2] : "";
  if (!scenario || (action != "run" && action != "undo" && action != "finish" && action != "reverse")) {
    std::fprintf(stderr, "usage: %s rename|copy-files|copy-trees|renumber run|undo|finish|reverse WORK RECORDS FILES\n",
                 argv[0]);
    return 2;
  }
  if (action == "finish" || action == "reverse") return recover(argv[4], action == "finish");
  return run(*scenario, action == "undo", argv[3], argv[4], std::strtoull(argv[5], nullptr, 10));
}
