#include "tools/readpage/process_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace quvel::readpage {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// glibc's chunk header before a block's first byte (its size and the
// previous chunk's size): a block asked for this much less than a stretch
// ends where the stretch ends, and the next block starts there.
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);

// A block over [start, end) of the heap's free top, made right after the
// top was freed: malloc carves it from the top's start. Null when malloc
// placed it elsewhere (a free block of the bins served it) or the stretch
// is too short for a block of its own.
void* holdStretch(std::uintptr_t start, std::uintptr_t end) {
  if (end - start <= 2 * kChunkHeader) return nullptr;
  void* lead = std::malloc(end - start - kChunkHeader);
  if (lead != nullptr && reinterpret_cast<std::uintptr_t>(lead) == start) return lead;
  std::free(lead);
  return nullptr;
}

}  // namespace

HeapGrowth::HeapGrowth(HeapGrowth&& other) noexcept
    : advised_(other.advised_), lead_(std::exchange(other.lead_, nullptr)) {}

HeapGrowth& HeapGrowth::operator=(HeapGrowth&& other) noexcept {
  if (this != &other) {
    std::free(lead_);
    advised_ = other.advised_;
    lead_ = std::exchange(other.lead_, nullptr);
  }
  return *this;
}

HeapGrowth::~HeapGrowth() { std::free(lead_); }

HeapGrowth adviseHugePagesForHeapGrowth(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) return {};
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
  bool advised = false;
  std::uintptr_t from = start;
  // A block from the heap ends below the break; a mapped one lies elsewhere.
  if (start < heapEnd && bytes <= heapEnd - start) {
    from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = heapEnd & ~(kHugePage - 1);
    advised = from < to && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
  }
  std::free(block);
  if (!advised) return {};
  return {true, holdStretch(start, from)};
}

HeapGrowth startHeapOnAFreshHugePage() {
  // A block larger than any freed one comes from the top, whose start it
  // tells; advising its range again changes nothing already advised.
  constexpr std::size_t kProbe = 2 * kHugePage;
  return adviseHugePagesForHeapGrowth(kProbe);
}

}  // namespace quvel::readpage
