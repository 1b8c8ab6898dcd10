#pragma once
// How a batch process's heap gives memory back to the kernel.

namespace kavrin::posix {

// For a process that builds large tables once, frees them stage by stage
// and then ends (kavrin-cli over many rows): what is freed stays in the heap
// for the next stage's allocations, and large blocks come from the heap as
// well, instead of each being handed back to the kernel and faulted in
// afresh page by page. A page fault costs far more than the work done on
// the page here. Call it first, before any large allocation.
void keepFreedMemory();

}  // namespace kavrin::posix
