/*
 * Serves the C allocation entry points from the C heap, asking for one byte when zero are
 * requested so that null keeps meaning failure. Requests draw numbers from one shared atomic
 * counter, and the test hook makes a chosen number fail. With QUVEL_ALLOC_CHECKS, a mutex-guarded
 * table maps each live block to its requested size and family, and a release must match that
 * record before the memory goes back to the heap. Without it, the record functions are empty and
 * the sizes given to FREE and IFREE have no effect.
 */
#include "platform/alloc/alloc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

enum class BlockFamily { Plain, Pixels };

std::atomic<unsigned long> gAllocations{0};
std::atomic<unsigned long> gFailAt{0};  // absolute allocation number that fails; 0 = none

// Counts this allocation and says whether the test hook wants it to fail.
bool shouldFail() {
  // The atomic increment gives concurrent callers different numbers, starting at 1, which leaves 0
  // free to mean no target.
  const unsigned long n = ++gAllocations;
  unsigned long target = gFailAt.load();
  if (target != 0 && n == target) {
    // Clears the hook only while it still holds this number, so a target set meanwhile by another
    // thread survives.
    gFailAt.compare_exchange_strong(target, 0);
    return true;
  }
  return false;
}

bool productOverflows(std::size_t count, std::size_t size, std::size_t* product) {
  return __builtin_mul_overflow(count, size, product);
}

#ifdef QUVEL_ALLOC_CHECKS
struct BlockInfo {
  // The size asked for: 0 for a zero-byte request, although one byte was obtained.
  std::size_t bytes;
  BlockFamily family;
};

struct BlockTable {
  std::mutex lock;
  std::unordered_map<void*, BlockInfo> blocks;
};

BlockTable& blockTable() {
  static BlockTable* table = new BlockTable;  // outlives every static destructor
  return *table;
}

[[noreturn]] void allocatorAbort(const char* what, void* block, std::size_t given, std::size_t recorded) {
  std::fprintf(stderr, "quvel allocator: %s (block %p, size given %zu, size allocated %zu)\n", what, block, given,
               recorded);
  std::abort();
}

void recordBlock(void* block, std::size_t bytes, BlockFamily family) {
  if (block == nullptr) return;
  auto& table = blockTable();
  std::lock_guard guard(table.lock);
  table.blocks[block] = BlockInfo{bytes, family};
}

// Removes the record of a block; checks size (unless unsized) and family.
void forgetBlock(void* block, std::size_t bytes, bool sized, BlockFamily family) {
  auto& table = blockTable();
  std::lock_guard guard(table.lock);
  auto it = table.blocks.find(block);
  if (it == table.blocks.end()) allocatorAbort("release of an unknown block", block, bytes, 0);
  if (it->second.family != family) allocatorAbort("release through the wrong family", block, bytes, it->second.bytes);
  if (sized && it->second.bytes != bytes) allocatorAbort("release with a different size", block, bytes, it->second.bytes);
  table.blocks.erase(it);
}
#else
void recordBlock(void*, std::size_t, BlockFamily) {}
void forgetBlock(void*, std::size_t, bool, BlockFamily) {}
#endif

void* allocateZeroed(std::size_t count, std::size_t size, BlockFamily family) {
  std::size_t bytes = 0;
  // Overflow is tested first, so such a request neither advances the count nor uses up a pending
  // failure.
  if (productOverflows(count, size, &bytes) || shouldFail()) return nullptr;
  // calloc(0) may return null; keep "null means out of memory" true.
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  recordBlock(block, bytes, family);
  return block;
}

void* allocateUndefined(std::size_t bytes, BlockFamily family) {
  if (shouldFail()) return nullptr;
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  recordBlock(block, bytes, family);
  return block;
}

}  // namespace

extern "C" {

void* MALLOC(std::size_t bytes) { return allocateUndefined(bytes, BlockFamily::Plain); }

void* CALLOC(std::size_t count, std::size_t size) { return allocateZeroed(count, size, BlockFamily::Plain); }

void* ICALLOC(std::size_t count, std::size_t size) { return allocateZeroed(count, size, BlockFamily::Pixels); }

void* IMALLOC(std::size_t bytes) { return allocateUndefined(bytes, BlockFamily::Pixels); }

void* REALLOC(void* block, std::size_t newBytes) {
  // Leaves before shouldFail, because MALLOC calls it too and the request must count once.
  if (block == nullptr) return MALLOC(newBytes);
  if (shouldFail()) return nullptr;
#ifdef QUVEL_ALLOC_CHECKS
  {
    auto& table = blockTable();
    std::lock_guard guard(table.lock);
    auto it = table.blocks.find(block);
    if (it == table.blocks.end() || it->second.family != BlockFamily::Plain)
      allocatorAbort("resize of an unknown block", block, newBytes, 0);
  }
#endif
  void* moved = std::realloc(block, newBytes == 0 ? 1 : newBytes);
  // The old record is still in place here, matching the block that a failed realloc leaves valid.
  if (moved == nullptr) return nullptr;
#ifdef QUVEL_ALLOC_CHECKS
  {
    auto& table = blockTable();
    std::lock_guard guard(table.lock);
    table.blocks.erase(block);
    table.blocks[moved] = BlockInfo{newBytes, BlockFamily::Plain};
  }
#endif
  return moved;
}

void FREE(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  // The record goes before the memory: once freed, the address can be handed to another thread,
  // whose new record would then be the one erased.
  forgetBlock(block, bytes, true, BlockFamily::Plain);
  std::free(block);
}

void IFREE(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  forgetBlock(block, bytes, true, BlockFamily::Pixels);
  std::free(block);
}

}  // extern "C"

namespace quvel::alloc {

void allocReleasePixels(void* block) {
  if (block == nullptr) return;
  // With `sized` false the 0 is not compared with the record; the family still is.
  forgetBlock(block, 0, false, BlockFamily::Pixels);
  std::free(block);
}

// With 10 allocations counted, nth 3 sets the target to 13: numbers 11 and 12 succeed and 13
// fails.
void allocFailNth(unsigned long nth) { gFailAt = nth == 0 ? 0 : gAllocations.load() + nth; }

unsigned long allocCount() { return gAllocations.load(); }

bool allocChecksEnabled() {
#ifdef QUVEL_ALLOC_CHECKS
  return true;
#else
  return false;
#endif
}

std::size_t allocLiveBlocks() {
#ifdef QUVEL_ALLOC_CHECKS
  auto& table = blockTable();
  std::lock_guard guard(table.lock);
  return table.blocks.size();
#else
  return 0;
#endif
}

}  // namespace quvel::alloc
