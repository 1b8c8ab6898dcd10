// The test pass's Result for every row on real folders, read each way the
// pass can read the disk: from one listing per folder, per name, and the
// cheaper of the two as the pass chooses it. For the same disk every way
// gives the same texts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "indexlist/index_list.h"
#include "indexlist/list_test_pass.h"
#include "platform/path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

// The real file system, counting the listings the pass takes per folder.
class CountingFileSystem : public PosixFileSystem {
 public:
  bool readWholeFolder(TextView folder, const std::function<void(const DirEntry&)>& visit) const override {
    ++listings[toUtf8(folder)];
    return PosixFileSystem::readWholeFolder(folder, visit);
  }
  mutable std::map<std::string, int> listings;
};

// Entries made before the pass, each "kind:path": f a file, d a folder,
// l a link ("l:name>target"), m the mode of a folder made before
// ("m:name=311", octal).
void make(const TempFolder& folder, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const std::string what = entry.substr(2);
    switch (entry[0]) {
      case 'f': writeFile(folder.native(what), what); break;
      case 'd': ASSERT_EQ(::mkdir(folder.native(what).c_str(), 0755), 0) << what; break;
      case 'l': {
        const std::size_t arrow = what.find('>');
        ASSERT_EQ(::symlink(what.substr(arrow + 1).c_str(), folder.native(what.substr(0, arrow)).c_str()), 0);
        break;
      }
      case 'm': {
        const std::size_t equals = what.find('=');
        const auto mode = static_cast<mode_t>(std::stoul(what.substr(equals + 1), nullptr, 8));
        ASSERT_EQ(::chmod(folder.native(what.substr(0, equals)).c_str(), mode), 0);
        break;
      }
      default: FAIL() << entry;
    }
  }
}

struct Pass {
  bool folders = false;
  Text format = u"N/i";
  RunningIndex start = 1;
  const char* destination = nullptr;  // below the test folder: destination mode
};

class TestPassReads : public ::testing::Test {
 protected:
  // Rows for these sources, below folder.
  void addRows(const TempFolder& folder, const std::vector<std::string>& sources) {
    std::vector<IndexItem> rows;
    for (const std::string& source : sources) {
      IndexItem row;
      row.OldName = fileName(fromNative(source));
      row.Preview = u"No Info";
      row.SourcePath = folder.path(source);
      rows.push_back(std::move(row));
    }
    list.insertRows(list.size(), std::move(rows));
  }

  TestPassOutcome run(const TempFolder& folder, const Pass& pass, DiskReads reads,
                      const std::atomic<bool>& cancel) {
    settings.Type = pass.folders ? 0 : 1;
    settings.Format = pass.format;
    settings.AutomaticDigit = 0;
    TestPassPlan plan;
    plan.settings = &settings;
    plan.fixRules = &rules;
    plan.start = pass.start;
    plan.reads = reads;
    if (pass.destination) {
      plan.destinationMode = true;
      plan.destination = folder.path(pass.destination);
      plan.destinationOk = fs.isFolder(plan.destination);
    }
    return runTestPass(list, fs, plan, cancel);
  }
  TestPassOutcome run(const TempFolder& folder, const Pass& pass, DiskReads reads) {
    return run(folder, pass, reads, noCancel);
  }

  std::vector<std::string> column(IndexColumn which) const {
    std::vector<std::string> out;
    for (const IndexItem& row : list.rows()) out.push_back(toUtf8(row.text(which)));
    return out;
  }

  CountingFileSystem fs;
  IndexList list;
  NamingSettings settings;
  FixNameRules rules;
  std::atomic<bool> noCancel{false};
};

constexpr const char* kOk = "OK";
constexpr const char* kFileExists = "Error: File already exist!";
constexpr const char* kFolderExists = "Error: Folder already exist!";
constexpr const char* kNoSourceFile = "Error: Source file not found!";
constexpr const char* kNoSourceFolder = "Error: Source folder not found!";
constexpr const char* kNoDestination = "Destination path not found!";
constexpr const char* kSameAsRow = "Error: Another row of the list takes this name!";

std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(1000 + i).substr(1));
  return out;
}

std::vector<std::string> files(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) out.push_back("f:" + name);
  return out;
}

TEST_F(TestPassReads, EveryResultIsTheSameWhicheverWayTheDiskIsRead) {
  struct Case {
    const char* name;
    std::vector<std::string> disk;
    std::vector<std::string> rows;
    Pass pass;
    std::vector<std::string> results;
  };
  const std::vector<std::string> manyEntries = files(numbered("e", 400));
  std::vector<std::string> bigFolder = manyEntries;
  bigFolder.insert(bigFolder.end(), {"f:N2"});
  const Case cases[] = {
      {"FreeTakenAndMissing", {"f:a", "f:b.txt", "f:c", "f:N2.txt"}, {"a", "b.txt", "c", "gone"}, {},
       {kOk, kFileExists, kOk, kNoSourceFile}},
      // Whatever holds a file's new name is reported as a file.
      {"AnythingInTheWayOfAFile", {"f:a", "f:b", "f:c", "f:d", "d:N1", "l:N2>nowhere", "l:N3>N1"},
       {"a", "b", "c", "d"}, {}, {kFileExists, kFileExists, kFileExists, kOk}},
      // A link is a source file, dangling or not.
      {"LinksAsSourceFiles", {"f:a", "l:b>a", "l:c>nowhere", "f:d"}, {"a", "b", "c", "d"}, {},
       {kOk, kOk, kOk, kOk}},
      {"FoldersAndWhatIsInTheirWay",
       {"d:a", "d:b", "d:c", "d:d", "d:e", "f:N1", "d:N2", "l:N3>nowhere", "l:N4>a", "f:file", "l:lf>d"},
       {"a", "b", "c", "d", "e", "file", "lf", "none"}, {.folders = true},
       {kFileExists, kFolderExists, kFileExists, kFolderExists, kOk, kNoSourceFolder, kOk, kNoSourceFolder}},
      // Names outside ASCII and bytes that are not UTF-8, found and missed.
      {"NamesBeyondAscii", {"f:\xc3\xa9t\xc3\xa9", "f:\xff\xfe", "f:c", "f:d", "f:\xc3\xbc" "2"},
       {"\xc3\xa9t\xc3\xa9", "\xff\xfe", "c", "d"}, {.format = u"\u00fc/i"}, {kOk, kFileExists, kOk, kOk}},
      // No listed name has a letter whose other case could be asked about.
      {"NamesWithoutLetters", {"f:1", "f:2", "f:3", "f:4", "f:7"}, {"1", "2", "3", "4"},
       {.format = u"/i", .start = 5}, {kOk, kOk, kFileExists, kOk}},
      {"RowsFromManyFolders",
       {"d:p1", "d:p2", "d:p3", "d:p4", "d:p5", "f:p1/x", "f:p2/x", "f:p3/x", "f:p5/x", "f:p2/N2", "f:p5/N5"},
       {"p1/x", "p2/x", "p3/x", "p4/x", "p5/x"}, {},
       {kOk, kFileExists, kOk, kNoSourceFile, kFileExists}},
      {"FewRowsInAFolderOfManyEntries", bigFolder, {"e001", "e002", "e003", "e399"}, {},
       {kOk, kFileExists, kOk, kOk}},
      // A folder that can be searched but not listed (root lists it all the same).
      {"FolderThatCannotBeListed",
       {"d:locked", "f:locked/a", "f:locked/b", "f:locked/c", "f:locked/d", "f:locked/N2", "m:locked=311"},
       {"locked/a", "locked/b", "locked/c", "locked/d", "locked/e"}, {},
       {kOk, kFileExists, kOk, kOk, kNoSourceFile}},
      {"Destination", {"d:dest", "f:dest/N2", "f:a", "f:b", "f:c", "f:N1"}, {"a", "b", "c", "gone"},
       {.destination = "dest"}, {kOk, kFileExists, kOk, kNoSourceFile}},
      {"EmptyDestination", {"d:dest", "f:a", "f:b", "f:N1"}, {"a", "b"}, {.destination = "dest"}, {kOk, kOk}},
      {"DestinationMissing", {"f:a", "f:b"}, {"a", "b", "gone"}, {.destination = "nowhere"},
       {kNoDestination, kNoDestination, kNoSourceFile}},
      // Rows given one new name: every row after the first would fail at the
      // rename, also where the name is held now by a row that moves away.
      {"RowsGivenOneNewName", {"f:a", "f:b", "f:c", "f:N"}, {"a", "b", "N", "c"}, {.format = u"N"},
       {kFileExists, kSameAsRow, kSameAsRow, kSameAsRow}},
      {"RowsGivenOneNameInTheDestination", {"d:dest", "f:a", "f:b"}, {"a", "b"}, {.format = u"N", .destination = "dest"},
       {kOk, kSameAsRow}},
      {"OneNewNameInTwoFolders", {"d:p", "d:q", "f:p/a", "f:q/b"}, {"p/a", "q/b"}, {.format = u"N"}, {kOk, kOk}},
  };
  const std::pair<const char*, DiskReads> ways[] = {
      {"Listings", DiskReads::Listings}, {"PerName", DiskReads::PerName}, {"Cheapest", DiskReads::Cheapest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    make(folder, c.disk);
    for (const auto& [way, reads] : ways) {
      SCOPED_TRACE(way);
      list.clearAll();
      addRows(folder, c.rows);
      const TestPassOutcome outcome = run(folder, c.pass, reads);
      EXPECT_EQ(column(IndexColumn::Result), c.results);
      int errors = 0;
      // A missing destination is told, but it is not the row's error.
      for (const std::string& result : c.results) errors += result == kOk || result == kNoDestination ? 0 : 1;
      EXPECT_EQ(outcome.errors, errors);
    }
  }
}

// A row whose source is gone keeps its Preview; every other row shows its
// new name, whether it can be renamed or not.
TEST_F(TestPassReads, PreviewShowsEveryNameButThoseOfMissingSources) {
  const TempFolder folder;
  make(folder, {"f:a.jpg", "f:b.jpg", "f:c.jpg", "f:N2.jpg"});
  addRows(folder, {"a.jpg", "b.jpg", "gone.jpg", "c.jpg"});
  run(folder, {}, DiskReads::Listings);
  EXPECT_EQ(column(IndexColumn::Preview), (std::vector<std::string>{"N1.jpg", "N2.jpg", "No Info", "N4.jpg"}));
  EXPECT_EQ(column(IndexColumn::Index), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(TestPassReads, EachFolderIsReadOnceAndOnlyWhereThatCostsLess) {
  struct Case {
    const char* name;
    std::vector<std::string> disk;
    std::vector<std::string> rows;
    Pass pass;
    std::map<std::string, int> listings;  // folder below the test folder -> listings taken
  };
  std::vector<std::string> threeFolders = {"d:p", "d:q", "d:r"};
  std::vector<std::string> threeFolderRows;
  for (const char* f : {"p/", "q/", "r/"})
    for (const std::string& name : numbered(f, 6)) {
      threeFolders.push_back("f:" + name);
      threeFolderRows.push_back(name);
    }
  std::vector<std::string> bigFolder = {"d:big"};
  // Long names, so that the folder's size shows its many entries on every
  // file system.
  for (const std::string& name : numbered("big/entry-with-a-longer-name-", 400)) bigFolder.push_back("f:" + name);
  std::vector<std::string> manyRows = files(numbered("s", 10));
  manyRows.push_back("d:dest");
  const Case cases[] = {
      {"ThreeFoldersOfSixRows", threeFolders, threeFolderRows, {}, {{"p/", 1}, {"q/", 1}, {"r/", 1}}},
      {"FewRowsInABigFolder", bigFolder, numbered("big/entry-with-a-longer-name-", 4), {}, {}},
      {"OneRowPerFolder", {"d:p", "d:q", "f:p/a", "f:q/b"}, {"p/a", "q/b"}, {}, {}},
      {"DestinationAndSourcesEachOnce", manyRows, numbered("s", 10), {.destination = "dest"},
       {{"", 1}, {"dest", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder caseFolder;
    list.clearAll();
    fs.listings.clear();
    make(caseFolder, c.disk);
    addRows(caseFolder, c.rows);
    const TestPassOutcome outcome = run(caseFolder, c.pass, DiskReads::Cheapest);
    EXPECT_EQ(outcome.errors, 0);
    std::map<std::string, int> expected;
    for (const auto& [below, count] : c.listings) {
      // Sources' folders are read as their rows name them, with the separator.
      const std::string path = below.empty() ? caseFolder.native() + "/" : caseFolder.native(below);
      expected[path] = count;
    }
    EXPECT_EQ(fs.listings, expected);
  }
}

TEST_F(TestPassReads, CancelMarksTheRowItStoppedAt) {
  const TempFolder folder;
  make(folder, {"f:a", "f:b"});
  addRows(folder, {"a", "b"});
  const std::atomic<bool> cancel{true};
  const TestPassOutcome outcome = run(folder, {}, DiskReads::Cheapest, cancel);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(column(IndexColumn::Result), (std::vector<std::string>{"Canceled by user!", ""}));
}

}  // namespace
}  // namespace kavrin::testing
