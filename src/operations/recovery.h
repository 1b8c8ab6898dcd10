#pragma once
// Recovering an operation that did not end, as the window offers at its
// start and kavrin-cli recover does.
//
// The choice is about the user's own operation: finish means that
// operation done, reverse means back to before it. A recovery that was cut
// short itself (a finish or a reverse killed part-way) is seen through to
// the operation it recovers, and the disk tells how far all of them got
// together; the new recovery acts on the operation and closes it with every
// interrupted recovery of it.
//
// The operation is held while it is recovered, from the first look at the
// disk to its closure, so that a second recovery (another window, another
// kavrin-cli) refuses and names the holder instead of both acting.
//
// No entry is ever left under one of our hidden temporary names: leaving
// the operation, or a hop from a temporary that fails, first brings each
// entry parked there to a visible name, and the caller names it to the
// user.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "operations/operation_record.h"
#include "operations/record_codec.h"
#include "operations/recorded_operation.h"
#include "platform/record_store.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;
class ProgressReporter;

struct Recovery {
  // The user's operation; after probeRecovery, its steps as the disk shows them.
  std::shared_ptr<OperationRecord> operation;
  // Its recoveries that were cut short, oldest first.
  std::vector<std::shared_ptr<OperationRecord>> recoveries;
  std::unique_ptr<RecordHold> hold;
  // After probeRecovery, the steps whose state the disk told otherwise than
  // the record: written into the operation's record as it is closed.
  std::vector<OutcomeNote> found;
};

struct RecoverySearch {
  std::unique_ptr<Recovery> recovery;  // null: nothing to recover, or held by another
  Text heldId;                         // the operation another recovery holds...
  Text heldBy;                         // ...and who holds it
};

// The newest operation that did not end and that no live process writes,
// held for this recovery. Records that cannot be acted on are handed to
// unreadable (id and why) and closed as left; one that ended and only
// missed its seal is sealed; an interrupted recovery of an operation that
// a later recovery closed is closed the same way.
RecoverySearch takeRecovery(RecordStore& store, const std::function<void(TextView id, TextView why)>& unreadable);

// "The operation of record ID is being recovered by process 4242
// (kavrin-cli); nothing was done here."
Text heldText(TextView id, TextView holder);

// Tells the operation's steps from the disk (see probeRecord); with
// recoveries between, every step is asked again, since they may have done
// or reversed any of them. Entries a removal left aside go back under their
// names first (restoreAsideEntries). Answers the steps that could not be told.
std::size_t probeRecovery(FileSystem& fs, Recovery& recovery);

// Finishes or reverses the probed operation, closes it and its interrupted
// recoveries, and brings back any entry a failed hop left parked
// (outcome.unparked).
RecordedOutcome runRecovery(FileSystem& fs, RecordStore& store, Recovery& recovery, bool finish,
                            const std::atomic<bool>& cancel, ProgressReporter* progress);

// Leaves the probed operation as it is: every parked entry brought to a
// visible name first, then the operation and its recoveries closed as left.
std::vector<Unparked> leaveRecovery(FileSystem& fs, RecordStore& store, Recovery& recovery);

}  // namespace kavrin
