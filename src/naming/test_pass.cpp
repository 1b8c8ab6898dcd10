#include "naming/test_pass.h"

#include "indexlist/index_list.h"
#include "naming/letter_index.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

int decimalDigits(std::size_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// The disk test of one row; answers its Result and whether it failed. A
// folder's new name is taken by anything at all, not only by a folder: a file
// (or a link, or a pipe) there makes the rename fail just the same, and is
// reported with the text that names what is in the way.
TextView testRow(const FileSystem& fs, const TestPassPlan& plan, const IndexItem& row, const Text& target,
                 bool& failed) {
  const bool files = plan.settings->files();
  const TextView okText = plan.destinationOk ? kResultOk : kResultDestinationMissing;
  failed = true;
  if (fs.exists(target)) return files || !fs.isFolder(target) ? kResultFileExists : kResultFolderExists;
  if (files ? fs.exists(row.SourcePath) : fs.isFolder(row.SourcePath)) {
    failed = false;
    return okText;
  }
  return files ? kResultSourceFileMissing : kResultSourceFolderMissing;
}

}  // namespace

Text prepareSuffix(TextView suffix) {
  const std::size_t first = suffix.find_first_not_of(u' ');
  if (first == TextView::npos) return {};
  const std::size_t last = suffix.find_last_not_of(u' ');
  Text out(suffix.substr(first, last - first + 1));
  if (out.find(u'.') == Text::npos) out.insert(out.begin(), u'.');
  return out;
}

void splitOldName(TextView oldName, TextView& base, TextView& extension) {
  const std::size_t dot = oldName.rfind(u'.');
  base = dot == TextView::npos ? oldName : oldName.substr(0, dot);
  extension = dot == TextView::npos ? TextView() : oldName.substr(dot);
}

TestPassOutcome runTestPass(IndexList& list, const FileSystem& fs, const TestPassPlan& plan,
                            const std::atomic<bool>& cancel) {
  TestPassOutcome outcome;
  const std::size_t n = list.size();
  if (n == 0) return outcome;
  const NamingSettings& settings = *plan.settings;
  const IndexMode mode = indexModeOf(settings);
  NameComposer composer(settings.Format, mode, digitWidth(static_cast<std::uint32_t>(n), mode.numbers),
                        *plan.fixRules);
  const int numberWidth = decimalDigits(n);
  RunningIndex index = plan.start;
  std::size_t position = 0;
  Text newName;
  Text target;

  list.editRows(0, n - 1, [&](IndexItem& row) {
    if (outcome.cancelled) return;
    row.Index = padLeft(fromInt(static_cast<std::int64_t>(++position)), numberWidth, u'0');
    TextView base = row.OldName;
    TextView extension;
    if (settings.files()) {
      splitOldName(row.OldName, base, extension);
      if (!plan.extension.empty()) extension = plan.extension;
    }
    composer.compose(newName, base, extension, index);
    if (cancel.load(std::memory_order_relaxed)) {
      row.Result = kResultCancelled;
      outcome.cancelled = true;
      return;
    }
    bool failed = true;
    bool showName = true;  // a row whose source is missing keeps its Preview
    if (!isSingleComponent(newName)) {
      row.Result = kResultInvalidName;
    } else if (!fs.nameFits(newName)) {
      row.Result = kResultNameTooLong;
    } else {
      target = joinPath(plan.destinationMode ? TextView(plan.destination) : TextView(folderPrefix(row.SourcePath)),
                        newName);
      const TextView result = testRow(fs, plan, row, target, failed);
      showName = result != kResultSourceFileMissing && result != kResultSourceFolderMissing;
      row.Result = result;
    }
    if (showName) row.Preview = newName;
    if (failed) ++outcome.errors;
    row.selected = true;
    ++index;
  });
  if (!outcome.cancelled) list.setAllSelected(false);
  return outcome;
}

}  // namespace kavrin
