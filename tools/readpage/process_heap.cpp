#include "tools/readpage/process_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace quvel::readpage {

bool adviseHugePagesForHeapGrowth(std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  void* block = std::malloc(bytes);
  if (block == nullptr) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
  bool advised = false;
  // A block from the heap ends below the break; a mapped one lies elsewhere.
  if (start < heapEnd && bytes <= heapEnd - start) {
    const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = heapEnd & ~(kHugePage - 1);
    advised = from < to && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
  }
  std::free(block);
  return advised;
}

}  // namespace quvel::readpage
