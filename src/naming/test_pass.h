#pragma once
// The test pass over the rows of the index list it is given: for every row,
// in list order, its Index text, its new name in Preview and the disk test's
// outcome in Result. It renames nothing and writes no other column. Runs on
// the thread that owns the rows; the checks of the template fields have run
// before (main dialog).

#include <atomic>
#include <cstdint>
#include <span>

#include "naming/compose.h"
#include "naming/fix_name_rules.h"
#include "naming/index_item.h"
#include "naming/name_questions.h"
#include "naming/naming_settings.h"
#include "naming/test_pass_memo.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

// The outcomes written into Result.
inline constexpr TextView kResultOk = u"OK";
inline constexpr TextView kResultDestinationMissing = u"Destination path not found!";
inline constexpr TextView kResultFileExists = u"Error: File already exist!";
inline constexpr TextView kResultSourceFileMissing = u"Error: Source file not found!";
inline constexpr TextView kResultFolderExists = u"Error: Folder already exist!";
inline constexpr TextView kResultSourceFolderMissing = u"Error: Source folder not found!";
inline constexpr TextView kResultCancelled = u"Canceled by user!";
// A new name that is not one path component (empty, ".", "..", holding the
// separator or a NUL) or that the file system cannot hold is never handed to
// a file operation.
inline constexpr TextView kResultInvalidName = u"Error: Invalid new name!";
inline constexpr TextView kResultNameTooLong = u"Error: New name too long!";
// A folder on a volume whose driver loses a renamed folder's contents.
inline constexpr TextView kResultFolderNotKept = u"Error: This volume's driver empties a folder it renames!";
// A new name an earlier row of the list gets too, in the same folder.
inline constexpr TextView kResultSameAsRow = u"Error: Another row of the list takes this name!";

// The text the pass gives a row that was never named (added rows).
inline constexpr TextView kNoInfo = u"No Info";

struct TestPassPlan {
  const NamingSettings* settings = nullptr;  // checked: Format, Numeric, Type...
  const FixNameRules* fixRules = nullptr;
  RunningIndex start = 1;      // the first index value
  Text extension;              // the prepared suffix; empty keeps each file's own
  bool destinationMode = false;
  bool destinationOk = true;   // destination mode: Destination is a folder
  Text destination;            // destination mode: the folder of every target
  DiskReads reads = DiskReads::Cheapest;
  // When given: the names of the last pass, taken when they still hold for
  // these rows and settings, and renewed by this pass otherwise.
  TestPassMemo* memo = nullptr;
};

struct TestPassOutcome {
  std::int32_t errors = 0;
  bool cancelled = false;
};

// "jpg" and " jpg " give ".jpg"; a suffix holding a dot anywhere ("tar.gz")
// is appended as it stands; only blanks give nothing.
Text prepareSuffix(TextView suffix);

// Splits a file's old name at its last dot into base and extension (the dot
// and what follows); a name without a dot is all base.
void splitOldName(TextView oldName, TextView& base, TextView& extension);

// revision stands for the rows' sources and old names (the list's revision):
// the memo's names are taken again only for the same one. A finished pass
// leaves every row unselected; a cancelled one leaves the rows it reached
// selected.
TestPassOutcome runTestPass(std::span<IndexItem> rows, std::uint64_t revision, const FileSystem& fs,
                            const TestPassPlan& plan, const std::atomic<bool>& cancel);

}  // namespace kavrin
