#pragma once
// The operations the crash tests interrupt, shared by the test and by the
// child program that runs them: which rows a scenario has, where their
// sources lie in the work folder and what they are renamed or copied to, so
// that both sides agree without passing lists around.
//
// Work folder layout:
//   in/    the sources (files, or one folder tree per row)
//   dest/  the destination of the copies, holding some of the user's own
//          entries beforehand (a copied tree merges into one of them)

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::crash {

// Renumber: the files of in/ put into a new order and renamed in a safe
// order, so that every row is a member of a cycle (swaps, and one long
// rotation).
enum class Scenario { Rename, CopyFiles, CopyTrees, Renumber };

struct ScenarioName {
  Scenario scenario;
  const char* name;
};
inline constexpr ScenarioName kScenarioNames[] = {
    {Scenario::Rename, "rename"},
    {Scenario::CopyFiles, "copy-files"},
    {Scenario::CopyTrees, "copy-trees"},
    {Scenario::Renumber, "renumber"},
};

inline const char* nameOf(Scenario scenario) {
  for (const ScenarioName& entry : kScenarioNames)
    if (entry.scenario == scenario) return entry.name;
  return "?";
}

inline std::optional<Scenario> scenarioNamed(std::string_view name) {
  for (const ScenarioName& entry : kScenarioNames)
    if (name == entry.name) return entry.scenario;
  return std::nullopt;
}

inline constexpr const char* kSources = "in";
inline constexpr const char* kDestination = "dest";

// One tree row: files at its top, in sub/ and in sub/deeper/.
struct TreePart {
  const char* folder;  // below the row's folder; "" for its top
  const char* prefix;
  int files;
};
inline constexpr TreePart kTreeParts[] = {{"", "a-", 10}, {"sub/", "b-", 6}, {"sub/deeper/", "c-", 4}};
inline constexpr int kFilesPerTree = 20;
inline constexpr const char* kTreeFolders[] = {"sub/", "sub/deeper/"};

struct ScenarioRow {
  std::string source;   // relative to the work folder
  std::string preview;  // the new name: in the source's folder, or in dest/
};

inline std::string numbered(const char* prefix, std::size_t i, const char* suffix) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%06zu%s", prefix, i, suffix);
  return buffer;
}

inline std::size_t rowCount(Scenario scenario, std::size_t files) {
  return scenario == Scenario::CopyTrees ? std::max<std::size_t>(1, files / kFilesPerTree) : files;
}

// Every 50th renamed file has a byte in its names that is not UTF-8: the
// record keeps names as the system's bytes, and so must the recovery.
inline std::vector<ScenarioRow> scenarioRows(Scenario scenario, std::size_t files) {
  std::vector<ScenarioRow> rows;
  const std::size_t count = rowCount(scenario, files);
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (scenario) {
      case Scenario::Rename: {
        const char* odd = i % 50 == 7 ? "\xff-" : "";
        rows.push_back({std::string(kSources) + "/" + numbered((std::string("old-") + odd).c_str(), i, ".dat"),
                        numbered((std::string("new-") + odd).c_str(), i, ".dat")});
        break;
      }
      case Scenario::CopyFiles:
        rows.push_back({std::string(kSources) + "/" + numbered("file-", i, ".dat"), numbered("copy-", i, ".dat")});
        break;
      case Scenario::CopyTrees:
        rows.push_back({std::string(kSources) + "/" + numbered("tree-", i, ""), numbered("copy-", i, "")});
        break;
      case Scenario::Renumber: {
        // The first half reversed (swaps), the rest rotated by one.
        const std::size_t half = count / 2;
        const std::size_t to = i < half ? half - 1 - i : (i + 1 < count ? i + 1 : half);
        rows.push_back({std::string(kSources) + "/" + numbered("num-", i, ".dat"), numbered("num-", to, ".dat")});
        break;
      }
    }
  }
  return rows;
}

// The bytes of source file number `serial`: its own text first, so that no
// two files are alike, then a fill of a length that varies from none to a few
// pages, so that a copy cut short shows.
inline std::string fileContents(std::size_t serial) {
  std::string bytes = "file " + std::to_string(serial) + "\n";
  const std::size_t fill = (serial * 7919) % 6000;
  bytes.reserve(bytes.size() + fill);
  for (std::size_t i = 0; i < fill; ++i) bytes += static_cast<char>('a' + (serial + i) % 26);
  return bytes;
}

}  // namespace kavrin::crash
