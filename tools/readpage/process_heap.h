#pragma once
// The reading process's heap: huge pages asked for its growth.

#include <cstddef>

namespace quvel::readpage {

// What the heap's growth left behind: whether a range was advised, and the
// block that takes the heap's stretch before its first whole huge page.
// That stretch can only be backed by 4 KiB pages; held, it leaves the blocks
// made next to start on the huge page. The block is freed with this.
class HeapGrowth {
 public:
  HeapGrowth() = default;
  HeapGrowth(bool advised, void* lead) : advised_(advised), lead_(lead) {}
  HeapGrowth(HeapGrowth&& other) noexcept;
  HeapGrowth& operator=(HeapGrowth&& other) noexcept;
  HeapGrowth(const HeapGrowth&) = delete;
  HeapGrowth& operator=(const HeapGrowth&) = delete;
  ~HeapGrowth();

  bool advised() const { return advised_; }
  // The held block, or null when the growth started on a huge page or the
  // block could not be placed there.
  const void* lead() const { return lead_; }

 private:
  bool advised_ = false;
  void* lead_ = nullptr;
};

// Grows the heap by at least `bytes` and hands the growth back to malloc as
// free space, asking the system to back the whole 2 MiB pages of it with
// huge pages (transparent huge pages, madvise). A process that reads one
// page touches tens of megabytes of fresh heap once; on 4 KiB pages every
// first touch is a page fault of its own. The growth stays in the heap only
// while the trim threshold lies above it, and costs no memory until it is
// touched. The stretch before the first whole huge page is held by the
// result's block (its pages stay untouched), so that the corrector's models
// and the first pictures, made next, lie in huge pages too. advised() is
// false when the block did not come from the heap (it must lie below the
// mmap threshold), no whole huge page lay in it, or the system refused the
// advice; nothing is held then.
HeapGrowth adviseHugePagesForHeapGrowth(std::size_t bytes);

// For a process forked from one whose heap was advised as above: the free
// top of the heap starts inside a huge page the parent touched, which both
// share until one of them writes; every first write there copies a 4 KiB
// page. Holds the top's stretch up to the next huge page (as above), so that
// the blocks this process makes next lie in huge pages of its own.
HeapGrowth startHeapOnAFreshHugePage();

}  // namespace quvel::readpage
