#include "operations/step_runner.h"

#include <vector>

#include "naming/volume_rules.h"
#include "operations/folder_cursor.h"
#include "operations/progress_reporter.h"
#include "operations/record_writer.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

constexpr TextView kTemporaryPrefix = FileSystem::kOwnHiddenPrefix;
constexpr TextView kTemporarySuffix = u".part";

// Copies gathered under their temporaries, waiting for one sync.
constexpr std::size_t kBatchFiles = 256;
constexpr std::uint64_t kBatchBytes = 64ull << 20;

class Runner {
 public:
  Runner(OperationRecord& record, StepRun& run) : record_(record), run_(run), fs_(run.fs), folders_(run.fs) {}

  RunEnd go() {
    bool first = true;
    std::uint32_t row = 0;
    for (std::uint32_t i = 0; i < record_.steps.size(); ++i) {
      Step& step = record_.steps[i];
      if (first || step.row != row) {
        if (!first && !run_.writer.flushIfDue()) return stop(RunEnd::RecordFailed);
        first = false;
        row = step.row;
        // A row taken on from a temporary name was counted when it was parked.
        if (run_.progress && !(step.kind == StepKind::Move && isTemporaryName(step.from))) run_.progress->step();
      }
      if (step.state != StepState::Pending) continue;
      if (parked_ == 0 && run_.cancel.load(std::memory_order_relaxed)) return stop(RunEnd::Cancelled);
      if (step.kind == StepKind::CopyFile) {
        if (!copy(i)) return stop(RunEnd::RecordFailed);
      } else {
        act(i);
      }
    }
    return stop(RunEnd::Completed);
  }

 private:
  RunEnd stop(RunEnd how) {
    if (!publish() || !run_.writer.flush()) return RunEnd::RecordFailed;
    return how;
  }

  void note(std::uint32_t i, StepState state, FsError error) {
    Step& step = record_.steps[i];
    step.state = state;
    step.error = error;
    run_.writer.noteOutcome(i, state, error);
  }

  Text below(TextView relative) const { return joinPath(record_.base, relative); }

  void act(std::uint32_t i) {
    Step& step = record_.steps[i];
    switch (step.kind) {
      case StepKind::Move: return move(i);
      case StepKind::MakeFolder: return makeFolder(i);
      case StepKind::RemoveFile:
      case StepKind::RemoveFolder: return remove(i);
      case StepKind::CopyFile: break;
    }
  }

  void move(std::uint32_t i) {
    const Step& step = record_.steps[i];
    const TextView in = folderView(step.from);
    const TextView from = TextView(step.from).substr(in.size());
    TextView to;
    FsError error = FsError::BadName;  // a move never leaves its folder
    if (folderView(step.to) == in) {
      to = TextView(step.to).substr(in.size());
      error = tryMove(folders_.at(in), from, to, step.expected);
    }
    note(i, error == FsError::None ? StepState::Done : StepState::Failed, error);
    // An entry parked at a temporary name, and one taken on (or not) from it.
    if (error == FsError::None && isTemporaryName(to)) ++parked_;
    if (parked_ > 0 && isTemporaryName(from)) --parked_;
  }

  FsError tryMove(OpenFolder& folder, TextView from, TextView to, const FileIdentity& expected) {
    if (run_.verifyMoves) {
      FileIdentity now;
      const FsError seen = folder.identity(from, now);
      if (seen != FsError::None) return seen;
      if (!sameIdentity(now, expected) && !parkedAt(from, now, expected)) return FsError::Changed;
    }
    return folder.moveNoReplace(from, to);
  }

  void makeFolder(std::uint32_t i) {
    Step& step = record_.steps[i];
    const FsError error = fs_.makeFolder(record_.base, step.to, step.made);
    if (error == FsError::None) {
      keepOnVolume(destination(), step.made);
      run_.writer.noteMade(i, step.made);
      return note(i, StepState::Done, error);
    }
    // A folder that stood already is merged into, never claimed as ours.
    FileIdentity there;
    if (error == FsError::Exists && fs_.identity(below(step.to), there) == FsError::None &&
        there.kind == EntryKind::Folder)
      return note(i, StepState::Skipped, FsError::None);
    note(i, StepState::Failed, error);
  }

  void remove(std::uint32_t i) {
    Step& step = record_.steps[i];
    const FsError error = fs_.removeIfSame(record_.base, step.to, step.expected);
    // Gone already is as good as removed: nothing of ours is left there.
    if (error == FsError::None || error == FsError::NotFound) return note(i, StepState::Done, FsError::None);
    note(i, StepState::Failed, error);
  }

  // Writes the copy under its temporary; the batch publishes it later.
  bool copy(std::uint32_t i) {
    Step& step = record_.steps[i];
    const VolumeRules& volume = destination();
    const FsError error = folders_.below(record_.base, step.temporary)
                              .copyToNew(step.from, nameView(step.temporary), step.made, !volume.stableNumbers);
    if (error != FsError::None) {
      step.made = {};
      note(i, StepState::Failed, error);
      return true;
    }
    keepOnVolume(volume, step.made);
    batch_.push_back(i);
    batchBytes_ += step.made.size;
    if (batch_.size() >= kBatchFiles || batchBytes_ >= kBatchBytes) return publish();
    return true;
  }

  // Syncs the batch's data, records what was made (synced), then moves each
  // temporary to its final name.
  bool publish() {
    if (batch_.empty()) return true;
    const std::vector<std::uint32_t> batch = std::move(batch_);
    batch_.clear();
    batchBytes_ = 0;
    fs_.syncVolume(record_.base);
    for (const std::uint32_t i : batch) run_.writer.noteMade(i, record_.steps[i].made);
    if (!run_.writer.flush()) {
      discard(batch);
      return false;
    }
    for (const std::uint32_t i : batch) {
      Step& step = record_.steps[i];
      const FsError error = publishOne(step);
      if (error == FsError::None) {
        notePublished(i);
        note(i, StepState::Done, error);
        continue;
      }
      fs_.removeIfSame(record_.base, step.temporary, step.made);
      step.made = {};
      note(i, StepState::Failed, error);
    }
    return true;
  }

  // The move to the final name set the copy's status-change time: the
  // identity an undo checks is taken again now, so that an edit from now on
  // shows in it whatever the edit does to the size and the times. Noted
  // before the step's outcome, in the same write.
  void notePublished(std::uint32_t i) {
    Step& step = record_.steps[i];
    if (step.made.changedNs == kTimeNotKept) return;
    FileIdentity now;
    if (folders_.below(record_.base, step.to).identity(nameView(step.to), now) != FsError::None) return;
    FileIdentity before = step.made;
    before.changedNs = now.changedNs;
    if (!sameIdentity(now, before)) return;  // not ours: the undo will see that too
    step.made.changedNs = now.changedNs;
    run_.writer.noteMade(i, step.made);
  }

  // The rules of the destination's volume, asked once per run.
  const VolumeRules& destination() {
    if (!destination_) {
      VolumeKind kind = VolumeKind::Posix;
      fs_.volumeKind(record_.base, kind);
      destination_ = &volumeRules(kind);
    }
    return *destination_;
  }

  FsError publishOne(const Step& step) {
    if (folderView(step.temporary) != folderView(step.to)) return FsError::BadName;
    return folders_.below(record_.base, step.temporary)
        .moveNoReplace(nameView(step.temporary), nameView(step.to));
  }

  // The record could not say what was made: the temporaries go again, so
  // nothing is left that the record does not name as done.
  void discard(const std::vector<std::uint32_t>& batch) {
    for (const std::uint32_t i : batch) {
      Step& step = record_.steps[i];
      fs_.removeIfSame(record_.base, step.temporary, step.made);
      step.made = {};
    }
  }

  OperationRecord& record_;
  StepRun& run_;
  FileSystem& fs_;
  FolderCursor folders_;
  std::vector<std::uint32_t> batch_;
  std::uint64_t batchBytes_ = 0;
  int parked_ = 0;  // entries moved to a temporary name and not yet on
  const VolumeRules* destination_ = nullptr;
};

}  // namespace

RunEnd runSteps(OperationRecord& record, StepRun& run) { return Runner(record, run).go(); }

Text temporaryTag(const OperationRecord& record) {
  const std::size_t dash = record.id.rfind(u'-');
  return dash == Text::npos ? Text(u"0") : record.id.substr(dash + 1);
}

Text temporaryFor(TextView to, TextView tag, std::size_t step) {
  Text name = folderPrefix(to);
  name += kTemporaryPrefix;
  name += tag;
  name += u'-';
  name += fromInt(static_cast<std::int64_t>(step));
  name += kTemporarySuffix;
  return name;
}

bool isTemporaryName(TextView relative) {
  const TextView name = nameView(relative);
  return name.size() > kTemporaryPrefix.size() + kTemporarySuffix.size() && name.starts_with(kTemporaryPrefix) &&
         name.ends_with(kTemporarySuffix);
}

bool parkedAt(TextView path, const FileIdentity& now, const FileIdentity& expected) {
  return isTemporaryName(path) && now.exists() && now.kind == expected.kind &&
         (now.kind == EntryKind::Folder || now.size == expected.size);
}

}  // namespace kavrin
