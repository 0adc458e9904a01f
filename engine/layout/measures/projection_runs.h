#pragma once
// The white runs of a projection (black pixels per row or column): the
// splits at white rows and columns of both writing directions walk them.

#include <cstddef>
#include <cstdint>

#include "platform/alloc/alloc_array.h"

// Calls emit(from, to) for every run of zero counts, as offsets into
// `counts` (both included), in order; emit's false ends the walk and gives
// false.
template <class Emit>
bool zeroRuns(const quvel::alloc::AllocArray<std::int32_t>& counts, Emit emit) {
  std::size_t i = 0;
  while (i < counts.size()) {
    if (counts[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < counts.size() && counts[j + 1] == 0) ++j;
    if (!emit(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j))) return false;
    i = j + 1;
  }
  return true;
}
