#pragma once
// What a fuzz driver checks beyond the absence of crashes: the promises a
// reader makes about what it accepted. A broken promise is reported on
// stderr and ends the process, so libFuzzer keeps the input and the replay
// test fails.

#include <cstdio>
#include <cstdlib>

namespace quvel::fuzz {

// Ends the process with `what` when `condition` does not hold.
inline void fuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace quvel::fuzz
