#pragma once
// Entries parked at one of our hidden temporary names (a cycle of a safe
// order, a change of case) whose hop on did not happen: the run was killed
// and left, or the hop failed. Each is brought to a visible name in its
// folder, never replacing anything: its new name, else its old one, else
// its old name with " (left by Kavrin)" and a number when that is taken
// too, so that no file stays where the user cannot see it.

#include <vector>

#include "operations/operation_record.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

struct Unparked {
  Text from;  // the temporary it stood at
  Text to;    // where it stands now; empty when it could not be moved
};

// Moves every entry the record shows parked (a move to a temporary done, the
// move on from it not) and still found at the temporary. An entry is taken
// by its name there, ours alone, even where the volume numbers its entries
// afresh. The record's steps follow: the hop on is done when the entry took
// its new name, the hop there undone when it went back to its old one.
std::vector<Unparked> unpark(FileSystem& fs, OperationRecord& record);

// "1 file was brought back from a hidden temporary name: ..." for messages;
// empty when there is none.
Text unparkedText(const std::vector<Unparked>& unparked);

}  // namespace kavrin
