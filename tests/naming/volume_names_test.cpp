// New names on FAT and exFAT volumes mounted through their FUSE drivers, as
// a card or a stick is: the test pass gives each name the Result of the
// rule it breaks, however it reads the disk, and the rename that follows
// does what the pass said: names it passed are written as spelled, rows it
// refused keep their source (the FAT driver drops an entry renamed to a
// name it refuses, so the refusal is what keeps the file).

#include <gtest/gtest.h>
#include <dirent.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "indexlist/index_list.h"
#include "indexlist/list_test_pass.h"
#include "operations/operation_plans.h"
#include "operations/recorded_operation.h"
#include "operations/safe_order.h"
#include "platform/loop_volume.h"
#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"

namespace kavrin::testing {
namespace {

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
  if (dir) ::closedir(dir);
  return names;
}

// One row: a file made under `source` (none when empty), renamed to `name`
// (given whole through "/n" in the old name), and its Result per kind.
struct Row {
  const char* label;
  std::string source;
  std::string name;
  const char* exfat;
  const char* fat;
};

constexpr const char* kOk = "OK";
constexpr const char* kExists = "Error: File already exist!";
constexpr const char* kTrailing = "Error: Trailing dot or space not allowed on this volume!";
constexpr const char* kTooLong = "Error: Name too long for this volume!";
constexpr const char* kSameAsRow = "Error: Another row takes this name on this volume (case is ignored)!";
constexpr const char* kColon = "Error: Character not allowed on this volume: ':'";
constexpr const char* kPipe = "Error: Character not allowed on this volume: '|'";
constexpr const char* kAccent = "Error: Character not allowed on this volume: '\xc3\xa9'";
constexpr const char* kDevice = "Error: Reserved name on this volume: 'CON'";

std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"Plain", "s01", "plain.jpg", kOk, kOk},
      {"Colon", "s02", "a:b.jpg", kColon, kColon},
      {"Pipe", "s03", "a|b.jpg", kPipe, kPipe},
      {"Accent", "s04", "caf\xc3\xa9.jpg", kOk, kAccent},
      {"TrailingDot", "s05", "photo.", kTrailing, kTrailing},
      {"TrailingSpace", "s06", "photo ", kTrailing, kTrailing},
      {"Device", "s07", "CON.txt", kDevice, kDevice},
      {"Ascii256", "s08", repeated("x", 252) + ".jpg", kTooLong, kTooLong},
      // 204 UTF-16 units in 404 bytes: more than a plain volume's 255 bytes.
      {"AccentsWithin255Units", "s09", repeated("\xc3\xa9", 200) + ".jpg", kOk, kAccent},
      {"TakenInAnotherCase", "s10", "TAKEN.JPG", kExists, kExists},
      {"CaseOnlyChangeOfItself", "Own.jpg", "OWN.JPG", kOk, kOk},
      {"FirstOfTwoInOneName", "s12", "Dup.jpg", kOk, kOk},
      {"SecondOfTwoInOneName", "s13", "dup.JPG", kSameAsRow, kSameAsRow},
  };
  return table;
}

class VolumeNames : public ::testing::TestWithParam<LoopKind> {
 protected:
  void SetUp() override {
    if (const std::string why = LoopVolume::unavailable(GetParam()); !why.empty()) GTEST_SKIP() << why;
    volume = std::make_unique<LoopVolume>(GetParam(), "card");
    ASSERT_TRUE(volume->mounted()) << "the volume could not be mounted";
    settings.Type = 1;
    settings.Format = u"/n";
  }

  const char* expected(const Row& row) const { return GetParam() == LoopKind::Exfat ? row.exfat : row.fat; }

  void fill(const std::vector<Row>& table, const std::string& folder) {
    std::vector<IndexItem> items;
    for (const Row& row : table) {
      IndexItem item;
      item.OldName = fromNative(row.name);
      item.Preview = u"No Info";
      item.SourcePath = fromNative(folder + "/" + row.source);
      items.push_back(std::move(item));
    }
    list.clearAll();
    list.insertRows(0, std::move(items));
  }

  TestPassOutcome pass(DiskReads reads, const Text& destination = {}) {
    TestPassPlan plan;
    plan.settings = &settings;
    plan.fixRules = &fixRules;
    plan.reads = reads;
    if (!destination.empty()) {
      plan.destinationMode = true;
      plan.destination = destination;
      plan.destinationOk = fs.isFolder(destination);
    }
    return runTestPass(list, fs, plan, noCancel);
  }

  std::vector<RowPaths> rowPaths() const {
    std::vector<RowPaths> paths;
    for (const IndexItem& item : list.rows()) paths.push_back({item.SourcePath, item.Preview});
    return paths;
  }

  std::unique_ptr<LoopVolume> volume;
  TempFolder state;
  PosixFileSystem fs;
  IndexList list;
  NamingSettings settings;
  FixNameRules fixRules;
  std::atomic<bool> noCancel{false};
};

TEST_P(VolumeNames, ThePassNamesTheRuleAndTheRenameKeepsToIt) {
  for (const Row& row : rows()) writeFile(volume->native(row.source), row.source);
  writeFile(volume->native("Taken.jpg"), "taken");
  const std::pair<const char*, DiskReads> ways[] = {
      {"Listings", DiskReads::Listings}, {"PerName", DiskReads::PerName}, {"Cheapest", DiskReads::Cheapest}};
  for (const auto& [way, reads] : ways) {
    SCOPED_TRACE(way);
    fill(rows(), volume->native());
    const TestPassOutcome outcome = pass(reads);
    int errors = 0;
    for (std::size_t r = 0; r < rows().size(); ++r) {
      SCOPED_TRACE(rows()[r].label);
      EXPECT_EQ(toUtf8(list.row(r).Result), expected(rows()[r]));
      errors += std::string(expected(rows()[r])) == kOk ? 0 : 1;
    }
    EXPECT_EQ(outcome.errors, errors);
  }

  // Renamed anyway, as a user who confirms the errors does.
  PosixRecordStore records(state.path());
  const RecordedOutcome done = runRecorded(fs, records, planRename(fs, rowPaths(), false), false, noCancel, nullptr);
  ASSERT_EQ(done.answer, OperationAnswer::Done) << toUtf8(done.message);
  std::set<std::string> after{"Taken.jpg"};
  for (const Row& row : rows()) after.insert(std::string(expected(row)) == kOk ? row.name : row.source);
  EXPECT_EQ(namesIn(volume->native()), after);
  EXPECT_EQ(readFile(volume->native("Taken.jpg")), "taken");
  EXPECT_EQ(readFile(volume->native("OWN.JPG")), "Own.jpg");
}

// The rename in a safe order leaves a refused name alone just the same.
TEST_P(VolumeNames, TheSafeOrderLeavesRefusedNamesAlone) {
  const std::vector<Row> table = {rows()[0], rows()[1], rows()[3], rows()[4]};
  for (const Row& row : table) writeFile(volume->native(row.source), row.source);
  fill(table, volume->native());
  pass(DiskReads::Cheapest);
  PosixRecordStore records(state.path());
  const RecordedOutcome done = runRecorded(fs, records, planSafeRename(fs, rowPaths(), false), false, noCancel, nullptr);
  ASSERT_EQ(done.answer, OperationAnswer::Done) << toUtf8(done.message);
  std::set<std::string> after;
  for (const Row& row : table) after.insert(std::string(expected(row)) == kOk ? row.name : row.source);
  EXPECT_EQ(namesIn(volume->native()), after);
}

// Copies into a folder on the volume: the names are those of the volume
// that receives them, and two rows in one name are told there.
TEST_P(VolumeNames, ADestinationOnTheVolumeTakesOnlyItsNames) {
  const TempFolder sources;
  const std::vector<Row> table = {
      {"Plain", "a", "copy.jpg", kOk, kOk},
      {"Colon", "b", "x:y.jpg", kColon, kColon},
      {"First", "c", "Pic.jpg", kOk, kOk},
      {"Second", "d", "PIC.jpg", kSameAsRow, kSameAsRow},
      {"Device", "e", "con.txt", "Error: Reserved name on this volume: 'CON'",
       "Error: Reserved name on this volume: 'CON'"},
  };
  for (const Row& row : table) writeFile(sources.native(row.source), row.source);
  ASSERT_EQ(::mkdir(volume->native("photos").c_str(), 0755), 0);
  fill(table, sources.native());
  pass(DiskReads::Cheapest, volume->path("photos"));
  for (std::size_t r = 0; r < table.size(); ++r) EXPECT_EQ(toUtf8(list.row(r).Result), expected(table[r])) << table[r].label;

  PosixRecordStore records(state.path());
  std::optional<OperationRecord> plan = planCopy(fs, rowPaths(), false, volume->path("photos"), noCancel);
  ASSERT_TRUE(plan);
  const RecordedOutcome done = runRecorded(fs, records, std::move(*plan), false, noCancel, nullptr);
  EXPECT_EQ(namesIn(volume->native("photos")), (std::set<std::string>{"copy.jpg", "Pic.jpg"}));
  EXPECT_EQ(readFile(volume->native("photos/Pic.jpg")), "c");
  EXPECT_EQ(done.failures.size(), 3u);
}

// The FAT driver renames a folder by making it anew without what it held: a
// folder row is refused there, and whatever the folder holds stays.
TEST_P(VolumeNames, AFolderIsRenamedOnlyWhereItsDriverKeepsWhatItHolds) {
  ASSERT_EQ(::mkdir(volume->native("Trip").c_str(), 0755), 0);
  writeFile(volume->native("Trip/IMG_0001.jpg"), "photo");
  settings.Type = 0;  // folders
  fill({{"Folder", "Trip", "Holiday", kOk, "Error: This volume's driver empties a folder it renames!"}},
       volume->native());
  pass(DiskReads::Cheapest);
  const bool refused = GetParam() == LoopKind::Fat;
  EXPECT_EQ(toUtf8(list.row(0).Result), refused ? "Error: This volume's driver empties a folder it renames!" : kOk);

  if (refused) return;  // nothing is handed to the rename
  PosixRecordStore records(state.path());
  const RecordedOutcome done = runRecorded(fs, records, planRename(fs, rowPaths(), false), false, noCancel, nullptr);
  EXPECT_TRUE(done.failures.empty());
  EXPECT_EQ(readFile(volume->native("Holiday/IMG_0001.jpg")), "photo");
}

std::string kindName(const ::testing::TestParamInfo<LoopKind>& info) {
  return info.param == LoopKind::Exfat ? "Exfat" : "Fat";
}

INSTANTIATE_TEST_SUITE_P(Kinds, VolumeNames, ::testing::Values(LoopKind::Exfat, LoopKind::Fat), kindName);

}  // namespace
}  // namespace kavrin::testing
