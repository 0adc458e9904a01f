#pragma once
// Allocator of the engine and recogniser libraries.
//
// Every block is released with the size it was asked for. A null result
// always means memory ran out. Blocks from ICALLOC hold pixel buffers: the
// image layer releases them with allocReleasePixels when it clears a picture.
//
// Builds with QUVEL_ALLOC_CHECKS (debug and sanitizer builds) record every
// block and abort with a message when FREE/IFREE name a different size, an
// unknown pointer, or the wrong family (FREE of an ICALLOC block).

#include <cstddef>

#include "platform/base/export.h"

extern "C" {

// A block of at least `bytes` bytes, contents undefined; null when out of memory.
QUVEL_EXPORT void* MALLOC(std::size_t bytes);
// count * size zero bytes; null when out of memory or when the product overflows.
QUVEL_EXPORT void* CALLOC(std::size_t count, std::size_t size);
// Zeroed pixel buffer of count * size bytes (size is 1 for every caller).
QUVEL_EXPORT void* ICALLOC(std::size_t count, std::size_t size);
// Pixel buffer of `bytes` bytes, contents undefined, released like an ICALLOC
// block: for a caller that writes every byte, padding included, before any
// is read.
QUVEL_EXPORT void* IMALLOC(std::size_t bytes);
// Resizes a MALLOC/CALLOC block; null (block untouched) when out of memory.
QUVEL_EXPORT void* REALLOC(void* block, std::size_t newBytes);
// Releases a MALLOC/CALLOC/REALLOC block of `bytes` bytes. Null does nothing.
QUVEL_EXPORT void FREE(void* block, std::size_t bytes);
// Releases an ICALLOC block of `bytes` bytes. Null does nothing.
QUVEL_EXPORT void IFREE(void* block, std::size_t bytes);

}  // extern "C"

namespace quvel::alloc {

// Releases an ICALLOC block without naming its size: a picture record owns
// its pixels but does not keep the size they were allocated with.
QUVEL_EXPORT void allocReleasePixels(void* block);

// Test hook: the nth allocation from now (1 = the next one) fails, and every
// allocation after it succeeds again. 0 switches the hook off.
QUVEL_EXPORT void allocFailNth(unsigned long nth);

// Number of allocations made since the process started (for tests that
// walk every allocation of an operation with allocFailNth).
QUVEL_EXPORT unsigned long allocCount();

// Whether block records and size checks are compiled in.
QUVEL_EXPORT bool allocChecksEnabled();

// Blocks currently live (only counted when checks are enabled; 0 otherwise).
QUVEL_EXPORT std::size_t allocLiveBlocks();

// Fails the nth allocation for the lifetime of the object; restores on exit.
class FailNthAllocation {
 public:
  explicit FailNthAllocation(unsigned long nth) { allocFailNth(nth); }
  ~FailNthAllocation() { allocFailNth(0); }
  FailNthAllocation(const FailNthAllocation&) = delete;
  FailNthAllocation& operator=(const FailNthAllocation&) = delete;
};

}  // namespace quvel::alloc
