#pragma once
// Who holds each row's new name in a rename in place: nothing, the row's
// own entry, the entry of another row of the same pass that the pass
// renames away, or something the pass does not move.
//
// A holder is recognised by identity, not by spelling: what stands at the
// new name must be the very entry (device and inode) that another row
// renames, under that row's own name or, on a volume that ignores case,
// under a spelling of it that differs only in case. A second link to the
// entry under an unrelated name is not freed by that row's rename and so
// counts as outside.
//
// A row can take part only when its turn can come: rows wait on each other
// along chains (the new name of one is the old name of the next) and
// cycles (swaps, rotations). A chain that ends at a row which cannot move
// (its own new name is held from outside, its source is gone) blocks every
// row along it, and of several rows that want the same name of the pass
// only the first in list order can have it: such rows count as outside.

#include <cstdint>
#include <vector>

#include "operations/row_snapshot.h"
#include "platform/file_identity.h"
#include "platform/fs_error.h"

namespace kavrin {

class FileSystem;

enum class TargetHolder : std::uint8_t {
  Free,     // nothing stands at the new name
  Same,     // the new name is the row's source, spelled alike: nothing to do
  Row,      // held only by the source of row `row` of this pass (the row itself for a change of case)
  Outside,  // held by something that will not move out of the way
  NotMoved, // the row will not move: error says why (its source is gone, its name is not valid)
};

struct TargetClass {
  TargetHolder holder = TargetHolder::Free;
  std::uint32_t row = 0;             // Row: the row that holds the new name
  FsError error = FsError::None;     // NotMoved
};

// What the classifier saw of every row, for whoever plans the rename next.
struct PassTargets {
  std::vector<TargetClass> classes;
  std::vector<FileIdentity> sources;  // each row's source (kind None when gone)
  std::vector<Text> targets;          // each row's new path, in its own folder
  // Rows whose name is held by another row, in a cycle of rows (a swap, a
  // rotation, or a change of case on a volume that ignores case): such a
  // row is renamed through a temporary name.
  std::vector<bool> inCycle;
};

PassTargets classifyTargets(const FileSystem& fs, const std::vector<RowPaths>& rows);

// How many rows are held up only by other rows of the pass (TargetHolder::Row).
std::size_t rowsHeldByRows(const PassTargets& pass);

}  // namespace kavrin
