// Loads any bytes as a project file the way "Load Project" does (the
// refusal test, the bounded row count, every row and the settings), checks
// that it reads exactly what the general profile document reads, then
// saves what it got and loads that again. A save of loaded state must be a
// fixed point: loading it gives the same settings and Index texts, and
// saving again gives the same bytes. Crashes, leaks, undefined behaviour,
// hangs and runaway memory are the sanitizers' and libFuzzer's to report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/project_reader.h"
#include "persistence/document_reading.h"
#include "persistence/project_writer.h"

namespace {

using kavrin::IndexItem;
using kavrin::ProjectReader;
using kavrin::ProjectSettings;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "project invariant broken: %s\n", what);
  std::abort();
}

// The rows past the file's own keys are all alike; a few of them suffice.
constexpr std::size_t kRowsBeyondKeysRead = 8;

std::vector<IndexItem> readRows(const ProjectReader& reader, std::size_t limit) {
  std::vector<IndexItem> rows;
  for (std::size_t i = 0; i < reader.rowCount() && i < limit; ++i) {
    rows.push_back(reader.row(i));
    const IndexItem& row = rows.back();
    for (const auto* text : {&row.Index, &row.OldName, &row.Preview, &row.Result, &row.SourcePath})
      require(text->size() <= kavrin::kProjectTextLimit, "row text cut");
  }
  return rows;
}

std::string save(const ProjectSettings& settings, const std::vector<IndexItem>& rows) {
  return kavrin::projectFileBytes(settings, rows.size(), rows);
}

bool sameSettings(const ProjectSettings& a, const ProjectSettings& b) {
  return a.DefaultPath == b.DefaultPath && a.CurrentPath == b.CurrentPath && a.Destination == b.Destination &&
         a.ChangeDestination == b.ChangeDestination && a.AlwaysOnTop == b.AlwaysOnTop && a.Duplicate == b.Duplicate &&
         a.ShowHidenFiles == b.ShowHidenFiles && a.ShowSystemFiles == b.ShowSystemFiles &&
         a.naming.Type == b.naming.Type && a.naming.AutomaticDigit == b.naming.AutomaticDigit &&
         a.naming.Numeric == b.naming.Numeric && a.naming.StartFrom == b.naming.StartFrom &&
         a.naming.Format == b.naming.Format && a.naming.Suffix == b.naming.Suffix && a.naming.Step == b.naming.Step &&
         a.Undo == b.Undo && a.RenamedToItem == b.RenamedToItem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ProjectReader reader(bytes);
  // Every row the file holds needs its own key line in "Index", which takes
  // more than two bytes even in an 8-bit file ("0=" and a line end).
  require(reader.rowCount() <= size / 2 + kavrin::kRowsBeyondIndexKeys, "row count bounded by the file");
  const bool accepted = reader.accepted();
  const ProjectSettings settings = reader.settings();
  require(accepted == (!settings.CurrentPath.empty() || !settings.naming.Format.empty()), "refusal rule");
  require(settings.naming.Step >= -32768 && settings.naming.Step <= 32767, "step in 16 bits");

  const std::vector<IndexItem> rows = readRows(reader, size / 2 + kRowsBeyondKeysRead);
  const kavrin::testing::DocumentReading document(bytes);
  require(kavrin::testing::readsAsDocument(reader, document, rows.size()), "reads as the profile document");
  require(kavrin::testing::readsAsDocument(ProjectReader(kavrin::testing::asFile(bytes)), document, rows.size()),
          "reads in place as the profile document");
  const std::string saved = save(settings, rows);
  const ProjectReader back(saved);
  require(back.rowCount() == rows.size(), "count read back");
  require(sameSettings(back.settings(), settings), "settings read back");
  const std::vector<IndexItem> rowsBack = readRows(back, rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) require(rowsBack[i].Index == rows[i].Index, "Index read back");
  require(save(back.settings(), rowsBack) == saved, "a saved load is a fixed point");
  return 0;
}
