#include "naming/test_pass.h"

#include <algorithm>
#include <unordered_set>

#include "naming/index_item.h"
#include "naming/letter_index.h"
#include "naming/target_volumes.h"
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

// The row number, padded with zeros to width, into out (its room reused).
void writeRowNumber(Text& out, std::size_t number, int width) {
  char16_t digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + number % 10);
    number /= 10;
  } while (number != 0);
  out.assign(static_cast<std::size_t>(std::max(width - count, 0)), u'0');
  while (count > 0) out.push_back(digits[--count]);
}

// The folder a path's entry is in, up to and with the last separator (""
// when none), as folderPrefix() gives it.
TextView folderPart(TextView path) {
  const std::size_t separator = lastSeparator(path);
  return separator == TextView::npos ? TextView() : path.substr(0, separator + 1);
}

// The source's own name in its folder, or "" when its path does not end in
// one plain name (then the path is asked about as it stands).
TextView sourceName(TextView path) {
  const std::size_t separator = lastSeparator(path);
  if (separator == TextView::npos) return {};
  const TextView name = path.substr(separator + 1);
  return isSingleComponent(name) ? name : TextView();
}

// The disk test of the rows: whether each row's target is free and its
// source still there, asked per folder the cheaper way.
class DiskTest {
 public:
  DiskTest(const FileSystem& fs, const TestPassPlan& plan, std::span<const IndexItem> rows)
      : plan_(plan), files_(plan.settings->files()), questions_(fs, plan.reads), volumes_(fs) {
    NameQuestions::Folder* destination = nullptr;
    if (plan.destinationMode) {
      destination = &questions_.folder(plan.destination);
      questions_.expect(*destination, rows.size());
    }
    sourceFolders_.reserve(rows.size());
    for (const IndexItem& row : rows) {
      NameQuestions::Folder& folder = questions_.folder(folderPart(row.SourcePath));
      sourceFolders_.push_back(&folder);
      questions_.expect(folder, (destination ? 0 : 1) + (sourceName(row.SourcePath).empty() ? 0 : 1));
    }
    destination_ = destination;
  }

  // The volume row r's new name goes to, found when a row first goes there.
  const FolderVolume& volume(const IndexItem& row) {
    if (plan_.destinationMode) return volumes_.of(plan_.destination);
    return volumes_.of(folderPart(row.SourcePath), sourceName(row.SourcePath));
  }

  // Whether an earlier row takes newName in this folder (in any case, where
  // the folder ignores case); if none does, newName is now taken. The
  // exact names are views into the pass's own names, which outlive it.
  bool takenByRow(const FolderVolume& volume, TextView newName) {
    if (volume.ignoresCase()) return !foldedNames_[&volume].insert(caseKey(newName)).second;
    return !exactNames_[&volume].insert(newName).second;
  }

  // Row r's Result; failed tells whether it counts as an error. A folder's
  // new name is taken by anything at all, not only by a folder: a file (or
  // a link, or a pipe) there makes the rename fail just the same, and is
  // reported with the text that names what is in the way. On a folder that
  // ignores case, the source found under its new spelling (a change of case
  // alone) does not stand in its own way.
  TextView test(std::size_t r, const IndexItem& row, TextView newName, const FolderVolume& volume, bool& failed) {
    failed = true;
    const Presence target = questions_.ask(targetFolder(r), newName, files_ ? Question::Exists : Question::Kind);
    const bool ownSource = target != Presence::Absent && volume.ignoresCase() && destination_ == nullptr &&
                           newName != sourceName(row.SourcePath) && sameIgnoringCase(newName, sourceName(row.SourcePath));
    if (target != Presence::Absent && !ownSource)
      return files_ || target != Presence::Folder ? kResultFileExists : kResultFolderExists;
    const Question question = files_ ? Question::Exists : Question::IsFolder;
    const TextView name = sourceName(row.SourcePath);
    const Presence source =
        name.empty() ? questions_.askPath(row.SourcePath, question) : questions_.ask(*sourceFolders_[r], name, question);
    if (!files_ && source == Presence::Folder && volume.found() && !volume.rules->keepsRenamedFolders)
      return kResultFolderNotKept;
    if (files_ ? source != Presence::Absent : source == Presence::Folder) {
      failed = false;
      return plan_.destinationOk ? kResultOk : kResultDestinationMissing;
    }
    return files_ ? kResultSourceFileMissing : kResultSourceFolderMissing;
  }

 private:
  NameQuestions::Folder& targetFolder(std::size_t r) const {
    return destination_ != nullptr ? *destination_ : *sourceFolders_[r];
  }

  const TestPassPlan& plan_;
  bool files_;
  NameQuestions questions_;
  NameQuestions::Folder* destination_ = nullptr;
  std::vector<NameQuestions::Folder*> sourceFolders_;  // by row
  TargetVolumes volumes_;
  // The new names of the rows so far, by folder: as spelled, or in one case
  // where the folder ignores case.
  std::unordered_map<const FolderVolume*, std::unordered_set<TextView>> exactNames_;
  std::unordered_map<const FolderVolume*, std::unordered_set<Text>> foldedNames_;
};

NamingInputs namingInputsOf(const TestPassPlan& plan) {
  NamingInputs inputs{*plan.settings, *plan.fixRules, plan.start, plan.extension};
  inputs.settings.Step = 1;
  return inputs;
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

namespace {

// Every row's new name, into names.
void composeNames(std::span<const IndexItem> rows, const TestPassPlan& plan, TestPassMemo& names) {
  const NamingSettings& settings = *plan.settings;
  const IndexMode mode = indexModeOf(settings);
  NameComposer composer(settings.Format, mode, digitWidth(static_cast<std::uint32_t>(rows.size()), mode.numbers),
                        *plan.fixRules);
  RunningIndex index = plan.start;
  Text composed;
  for (const IndexItem& row : rows) {
    TextView base = row.OldName;
    TextView extension;
    if (settings.files()) {
      splitOldName(row.OldName, base, extension);
      if (!plan.extension.empty()) extension = plan.extension;
    }
    composer.compose(composed, base, extension, index);
    names.add(composed);
    ++index;
  }
}

}  // namespace

// The names come first, the disk after.
TestPassOutcome runTestPass(std::span<IndexItem> rows, std::uint64_t revision, const FileSystem& fs,
                            const TestPassPlan& plan, const std::atomic<bool>& cancel) {
  TestPassOutcome outcome;
  const std::size_t n = rows.size();
  if (n == 0) return outcome;
  const NamingInputs inputs = namingInputsOf(plan);
  TestPassMemo ownNames;
  TestPassMemo& names = plan.memo != nullptr ? *plan.memo : ownNames;
  const bool reuse = names.holds(inputs, revision);
  if (!reuse) {
    names.start(inputs, n);
    composeNames(rows, plan, names);
  }
  DiskTest disk(fs, plan, rows);
  const int numberWidth = decimalDigits(n);
  std::size_t position = 0;
  Text rowNumber;

  for (IndexItem& row : rows) {
    if (outcome.cancelled) break;
    const std::size_t at = position++;
    writeRowNumber(rowNumber, position, numberWidth);
    if (row.Index != rowNumber) row.Index.assign(rowNumber);
    const TextView newName = names.name(at);
    if (cancel.load(std::memory_order_relaxed)) {
      row.Result = kResultCancelled;
      outcome.cancelled = true;
      break;
    }
    bool failed = true;
    bool showName = true;  // a row whose source is missing keeps its Preview
    if (!isSingleComponent(newName)) {
      row.Result = kResultInvalidName;
    } else if (const FolderVolume& volume = disk.volume(row); volume.check(newName).broken != NameBreak::None) {
      row.Result = nameBreakResult(volume.check(newName));
    } else if ((!volume.found() || volume.rules->maxUnits == 0) && !fs.nameFits(newName)) {
      row.Result = kResultNameTooLong;
    } else {
      const TextView result = disk.test(at, row, newName, volume, failed);
      showName = result != kResultSourceFileMissing && result != kResultSourceFolderMissing;
      // Two rows given one name: the later one would fail at the rename,
      // whatever the disk holds now (a name held by a row may come free).
      if (showName && disk.takenByRow(volume, newName)) {
        row.Result = volume.ignoresCase() ? nameBreakResult(NameCheck{NameBreak::SameAsRow, 0, {}})
                                          : Text(kResultSameAsRow);
        failed = true;
      } else {
        row.Result = result;
      }
    }
    if (showName && row.Preview != newName) row.Preview.assign(newName);
    if (failed) ++outcome.errors;
    row.selected = true;
  }
  if (!reuse) {
    if (outcome.cancelled)
      names.forget();
    else
      names.seal(revision);
  }
  // A finished pass leaves no row selected; a cancelled one shows how far it got.
  if (!outcome.cancelled)
    for (IndexItem& row : rows) row.selected = false;
  return outcome;
}

}  // namespace kavrin
