// kavrin-cli history: the recorded operations, newest first.
//
// A thin listing over the record store: what each record says of itself,
// and whether `kavrin-cli undo` would reverse it (only the last operation
// can be undone).

#include <ctime>
#include <vector>

#include "cli/commands.h"
#include "cli/display_text.h"
#include "cli/exit_status.h"
#include "cli/row_output.h"
#include "operations/operation_texts.h"
#include "operations/record_codec.h"
#include "operations/record_lookup.h"
#include "platform/path.h"

namespace kavrin::cli {
namespace {

struct HistoryLine {
  Text id;
  std::string when;
  std::string kind;
  std::size_t rows = 0;
  std::size_t doneRows = 0;
  Text folder;
  std::string state;
  bool undoable = false;
};

std::string localTime(std::int64_t ns) {
  const std::time_t seconds = static_cast<std::time_t>(ns / 1'000'000'000);
  const std::tm* parts = ns > 0 ? std::localtime(&seconds) : nullptr;
  if (parts == nullptr) return "?";
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", parts);
  return buffer;
}

std::string kindName(OperationKind kind) {
  switch (kind) {
    case OperationKind::Rename: return "rename";
    case OperationKind::Copy: return "copy";
    case OperationKind::Undo: break;
  }
  return "undo";
}

std::string stateOf(const OperationRecord& record, bool open, bool held) {
  if (open && held) return "running";
  switch (record.closure) {
    case RecordClosure::Undone: return "undone";
    case RecordClosure::Finished: return "finished by recovery";
    case RecordClosure::Released: return "undo given up";
    case RecordClosure::Left: return "left unfinished";
    case RecordClosure::None: break;
  }
  switch (record.end) {
    case RecordEnd::Completed: return "completed";
    case RecordEnd::Cancelled: return "stopped by the user";
    case RecordEnd::Stopped: return "stopped: record not writable";
    case RecordEnd::Open: break;
  }
  return "interrupted";
}

Text folderOfPath(TextView path) {
  Text folder = folderPrefix(path);
  if (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  return folder;
}

// The folder the operation worked in: a copy's destination, else the
// folder of its first step.
Text folderOf(const OperationRecord& record) {
  if (!record.base.empty()) return record.base;
  for (const Step& step : record.steps)
    if (!step.from.empty()) return folderOfPath(step.from);
  return Text();
}

std::vector<HistoryLine> readHistory(const Session& session, std::size_t limit) {
  const std::shared_ptr<OperationRecord> last = lastUndoable(session.records);
  std::vector<HistoryLine> lines;
  for (const RecordName& name : session.records.list()) {
    if (lines.size() >= limit) break;
    HistoryLine line;
    line.id = name.id;
    const std::optional<std::string> bytes = session.records.read(name.id);
    const ParsedRecord parsed = bytes ? parseRecord(*bytes) : ParsedRecord();
    if (!parsed.planWhole) {
      line.state = "unreadable";
      lines.push_back(std::move(line));
      continue;
    }
    const OperationRecord& record = parsed.record;
    line.when = localTime(record.startedNs);
    line.kind = kindName(record.kind);
    line.rows = record.rows;
    line.doneRows = doneRows(record);
    line.folder = folderOf(record);
    line.state = stateOf(record, name.open, name.open && session.records.held(name.id));
    line.undoable = last && last->id == name.id && hasDoneSteps(*last);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

int runHistory(const Request& request, Session& session) {
  const std::vector<HistoryLine> lines = readHistory(session, request.limit);
  if (request.json) {
    std::string json = "{\"command\": \"history\", \"operations\": [";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const HistoryLine& l = lines[i];
      json += (i == 0 ? "\n  " : ",\n  ");
      json += "{\"record\": " + jsonString(l.id) + ", \"started\": " + jsonString(l.when) + ", \"kind\": " +
              jsonString(l.kind) + ", \"rows\": " + std::to_string(l.rows) + ", \"done_rows\": " +
              std::to_string(l.doneRows) + ", " + jsonTextField("folder", l.folder) + ", \"state\": " +
              jsonString(l.state) + ", \"undoable\": " + (l.undoable ? "true" : "false") + "}";
    }
    session.out(json + (lines.empty() ? "]}\n" : "\n]}\n"));
    return kExitDone;
  }
  std::string out = "Started              Kind    Rows       Done       Undo  State                 Folder\n";
  for (const HistoryLine& l : lines) {
    char row[160];
    std::snprintf(row, sizeof row, "%-19s  %-6s  %-9zu  %-9zu  %-4s  %-20s  ", l.when.c_str(), l.kind.c_str(), l.rows,
                  l.doneRows, l.undoable ? "yes" : "no", l.state.c_str());
    out += row + forTerminal(l.folder) + "\n";
  }
  session.out(out);
  return kExitDone;
}

}  // namespace kavrin::cli
