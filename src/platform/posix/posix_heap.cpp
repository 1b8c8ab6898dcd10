#include "platform/posix/posix_heap.h"

#include <malloc.h>

#include <climits>

namespace kavrin::posix {

void keepFreedMemory() {
  // The largest threshold the allocator takes; blocks above it (beyond a
  // table of 100,000 rows) are still mapped apart.
  constexpr int kLargestHeapBlock = 32 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace kavrin::posix
