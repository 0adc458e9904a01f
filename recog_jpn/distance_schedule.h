#pragma once
// The schedule of the vector float distances, shared by the 128-bit and
// the 256-bit kernels so that both stop at the same points: blocks of 16
// elements, then of 4, with a test after each block that more elements
// follow.

#include <cstdint>

namespace quvel::kestrun {

// Calls addFour(i) for each four elements from i = 0 and test() after
// each block that is not the last; stops when test() returns true. Returns
// the number of elements added (the last length mod 4 are left to the
// caller), or -1 when a test stopped the run.
template <class AddFour, class Test>
inline std::int32_t runDistanceSchedule(std::int32_t length, AddFour addFour, Test test) {
  std::int32_t i = 0;
  for (; i + 16 <= length; i += 16) {
    addFour(i);
    addFour(i + 4);
    addFour(i + 8);
    addFour(i + 12);
    if (i + 16 < length && test()) return -1;
  }
  for (; i + 4 <= length; i += 4) {
    addFour(i);
    if (i + 4 < length && test()) return -1;
  }
  return i;
}

}  // namespace quvel::kestrun
