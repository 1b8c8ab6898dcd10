// A rename into a destination and the undo of a copy answer
// DestinationMissing, doing nothing and writing no record, when the folder is
// not there, and Done when it is.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "indexlist/index_list.h"
#include "operations/operation_context.h"
#include "operations/progress_reporter.h"
#include "operations/rename_operation.h"
#include "operations/undo_operation.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix_temp_folder.h"

namespace kavrin::testing {
namespace {

// One row, a.txt to be named b.txt, in a work folder holding a.txt and an empty dest; records go
// to a separate state folder.
class DestinationAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(work.native("a.txt"), "a");
    ASSERT_EQ(::mkdir(work.native("dest").c_str(), 0755), 0);
    IndexItem row;
    row.OldName = u"a.txt";
    row.Preview = u"b.txt";
    row.SourcePath = work.path("a.txt");
    list.insertRow(0, std::move(row));
  }

  // Runs the single row through renameOperation with a RenameSetup naming folder under work as the
  // destination; the cases below expect a.txt copied there as b.txt.
  RecordedOutcome copyInto(const std::string& folder) {
    return renameOperation(context, records, RenameSetup{true, true, work.path(folder)});
  }

  TempFolder work;
  TempFolder state;
  PosixFileSystem fs;
  PosixRecordStore records{state.path()};
  IndexList list;
  std::atomic<bool> cancel{false};
  ProgressReporter progress{[](int) {}};
  // The first argument runs each call it is handed at once, on the calling thread, so the
  // operation has finished when renameOperation returns.
  OperationContext context{[](const std::function<void()>& call) { call(); }, fs, list, cancel, progress};
};

TEST_F(DestinationAnswer, RenameIntoAFolderThatIsNotThere) {
  struct Case {
    const char* name;
    const char* folder;
    OperationAnswer answer;
    bool copied;
  };
  const Case cases[] = {
      {"Missing", "gone", OperationAnswer::DestinationMissing, false},
      {"AFileInItsPlace", "a.txt", OperationAnswer::DestinationMissing, false},
      {"There", "dest", OperationAnswer::Done, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordedOutcome outcome = copyInto(c.folder);
    EXPECT_EQ(outcome.answer, c.answer);
    EXPECT_TRUE(outcome.message.empty());
    EXPECT_EQ(outcome.record != nullptr, c.copied);
    EXPECT_EQ(std::filesystem::exists(work.native("dest/b.txt")), c.copied);
    // The source stays in every case, since the row is copied.
    EXPECT_EQ(readFile(work.native("a.txt")), "a");
  }
}

TEST_F(DestinationAnswer, UndoOfACopyWhoseFolderWent) {
  const RecordedOutcome copied = copyInto("dest");
  ASSERT_EQ(copied.answer, OperationAnswer::Done);
  ASSERT_NE(copied.record, nullptr);
  // Moving the folder away keeps b.txt inside it, now under moved/.
  std::filesystem::rename(work.native("dest"), work.native("moved"));

  const RecordedOutcome undone = undoOperation(context, records, *copied.record);
  EXPECT_EQ(undone.answer, OperationAnswer::DestinationMissing);
  EXPECT_EQ(undone.record, nullptr);
  EXPECT_EQ(readFile(work.native("moved/b.txt")), "a");

  // The first undo wrote nothing and left the record usable, so with the folder back the same
  // record now undoes the copy.
  std::filesystem::rename(work.native("moved"), work.native("dest"));
  EXPECT_EQ(undoOperation(context, records, *copied.record).answer, OperationAnswer::Done);
  EXPECT_FALSE(std::filesystem::exists(work.native("dest/b.txt")));
}

}  // namespace
}  // namespace kavrin::testing
