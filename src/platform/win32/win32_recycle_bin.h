#pragma once
// Moving one entry to the recycle bin through the shell's IFileOperation
// with recycle-on-delete, silently (the program asks its own question
// first). Where the entry cannot go to a bin (a volume without one, a
// network share, an entry too large for the bin) the shell would delete it
// outright instead: a progress sink sees that before the delete, in the
// flags of PreDeleteItem, and stops it. So an entry is recycled or left as
// it was, never deleted.

#include "platform/shell_services.h"

namespace kavrin::win32 {

TrashOutcome recycle(TextView path);

}  // namespace kavrin::win32
