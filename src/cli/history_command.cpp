// kavrin-cli history: the recorded operations, newest first, as the
// window's history lists them (operation_history.h): when, what, how many
// rows, where, and whether each can still be undone, with the rows that
// block it.

#include <ctime>
#include <vector>

#include "cli/commands.h"
#include "cli/display_text.h"
#include "cli/exit_status.h"
#include "cli/row_output.h"
#include "operations/operation_history.h"

namespace kavrin::cli {
namespace {

std::string localTime(std::int64_t ns) {
  // Whole seconds only; a zero or negative time, or one localtime cannot convert, shows as "?".
  const std::time_t seconds = static_cast<std::time_t>(ns / 1'000'000'000);
  const std::tm* parts = ns > 0 ? std::localtime(&seconds) : nullptr;
  if (parts == nullptr) return "?";
  char buffer[32];
  // The 19-character form fills the %-19s column of the table.
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", parts);
  return buffer;
}

std::string folderText(const HistoryEntry& entry) {
  std::string text = forTerminal(entry.folder);
  if (entry.moreFolders > 0) text += " (and " + std::to_string(entry.moreFolders) + " more folders)";
  return text;
}

std::string entryJson(const HistoryEntry& entry) {
  // Keys are fixed; texts go through jsonString or jsonTextField, and can_undo is true only for
  // the CanUndo status.
  std::string json = "{\"record\": " + jsonString(entry.id) + ", \"started\": " + jsonString(localTime(entry.startedNs)) +
                     ", \"kind\": " + jsonString(historyKindText(entry.kind)) + ", \"rows\": " +
                     std::to_string(entry.rows) + ", \"done_rows\": " + std::to_string(entry.doneRows) + ", " +
                     jsonTextField("folder", entry.folder) + ", \"more_folders\": " +
                     std::to_string(entry.moreFolders) + ", \"status\": " +
                     jsonString(historyStatusText(entry.status)) + ", \"can_undo\": " +
                     (entry.status == HistoryStatus::CanUndo ? "true" : "false");
  // why appears only when there is one; blockers is always present, empty when nothing blocks.
  if (!entry.why.empty()) json += ", \"why\": " + jsonString(entry.why);
  json += ", \"blockers\": [";
  for (std::size_t i = 0; i < entry.blockers.size(); ++i) {
    const HistoryBlocker& blocker = entry.blockers[i];
    json += (i == 0 ? "" : ", ");
    // Rows count from 0 in the entry and are printed from 1.
    json += "{\"row\": " + std::to_string(blocker.row + 1) + ", " + jsonTextField("path", blocker.path) +
            ", \"reason\": " + jsonString(fsErrorText(blocker.reason)) + "}";
  }
  return json + "]}";
}

}  // namespace

int runHistory(const Request& request, Session& session) {
  const std::vector<HistoryEntry> entries = listHistory(session.records, session.fs, request.limit);
  if (request.json) {
    std::string json = "{\"command\": \"history\", \"operations\": [";
    // Each entry goes on its own line; an empty list closes at once as "[]}".
    for (std::size_t i = 0; i < entries.size(); ++i) json += (i == 0 ? "\n  " : ",\n  ") + entryJson(entries[i]);
    session.out(json + (entries.empty() ? "]}\n" : "\n]}\n"));
    return kExitDone;
  }
  std::string out = "Started              Kind    Rows      Done      Record                            Status\n";
  for (const HistoryEntry& entry : entries) {
    char line[256];
    // The widths match the header above: 19, 6, 8, 8 and 32 columns, each followed by two spaces;
    // a longer value pushes the rest of the line right.
    std::snprintf(line, sizeof line, "%-19s  %-6s  %-8u  %-8u  %-32s  ", localTime(entry.startedNs).c_str(),
                  toUtf8(historyKindText(entry.kind)).c_str(), entry.rows, entry.doneRows, toUtf8(entry.id).c_str());
    out += line + toUtf8(historyStatusText(entry.status)) + "\n";
    // Folder and blocker texts go through forTerminal, so a name holding a line end or control
    // characters stays on its one line.
    if (!entry.folder.empty()) out += "    in " + folderText(entry) + "\n";
    if (!entry.why.empty()) out += "    " + toUtf8(entry.why) + "\n";
    for (const HistoryBlocker& blocker : entry.blockers) out += "    " + forTerminal(historyBlockerText(blocker)) + "\n";
  }
  session.out(out);
  return kExitDone;
}

}  // namespace kavrin::cli
