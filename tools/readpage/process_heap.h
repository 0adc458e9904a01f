#pragma once
// The reading process's heap: huge pages asked for its growth.

#include <cstddef>

namespace quvel::readpage {

// Grows the heap by at least `bytes` and hands the growth back to malloc as
// free space, asking the system to back the whole 2 MiB pages of it with
// huge pages (transparent huge pages, madvise). A process that reads one
// page touches tens of megabytes of fresh heap once; on 4 KiB pages every
// first touch is a page fault of its own. The growth stays in the heap only
// while the trim threshold lies above it, and costs no memory until it is
// touched. Returns true when a range was advised; false when the block did
// not come from the heap (it must lie below the mmap threshold), no whole
// huge page lay in it, or the system refused the advice.
bool adviseHugePagesForHeapGrowth(std::size_t bytes);

}  // namespace quvel::readpage
