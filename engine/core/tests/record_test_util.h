#pragma once
// Helpers of the record tests: lists built from rectangles and a check that
// a test gives back every block it took from the allocator.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/recg_list.h"
#include "platform/alloc/alloc.h"

namespace dorvane::test {

using Box = std::array<std::int32_t, 4>;

// Fails the test when blocks allocated during its lifetime are still live.
// Only meaningful where the allocator keeps block records (debug builds).
class NoLeaks {
 public:
  NoLeaks() : before_(quvel::alloc::allocLiveBlocks()) {}
  ~NoLeaks() { EXPECT_EQ(quvel::alloc::allocLiveBlocks(), before_) << "blocks leaked"; }

 private:
  std::size_t before_;
};

// Appends a box per rectangle; `mark` numbers them in order through `attribute`.
inline Recg* makeRecgList(const std::vector<Box>& boxes) {
  Recg* list = nullptr;
  std::int16_t mark = 0;
  for (const Box& b : boxes) {
    Recg* r = createRecg(&list);
    r->x1 = b[0];
    r->y1 = b[1];
    r->x2 = b[2];
    r->y2 = b[3];
    r->attribute = mark++;
  }
  return list;
}

inline std::vector<std::int16_t> recgMarks(const Recg* list) {
  std::vector<std::int16_t> out;
  if (list == nullptr) return out;
  for (const Recg* r = list->next; r != list; r = r->next) out.push_back(r->attribute);
  return out;
}

// Makes the nth allocation from now fail, for a loop over every allocation
// of an operation:
//   for (unsigned long n = 1;; ++n) {
//     ...set up...
//     FailingRun run(n);
//     int result = operation();
//     const bool failed = run.finish();   // false: the operation made fewer than n allocations
//     ...check, clean up; stop when !failed...
//   }
class FailingRun {
 public:
  explicit FailingRun(unsigned long nth) : nth_(nth), start_(quvel::alloc::allocCount()) {
    quvel::alloc::allocFailNth(nth);
  }
  ~FailingRun() { quvel::alloc::allocFailNth(0); }
  FailingRun(const FailingRun&) = delete;
  FailingRun& operator=(const FailingRun&) = delete;
  bool finish() {
    quvel::alloc::allocFailNth(0);
    return quvel::alloc::allocCount() - start_ >= nth_;
  }

 private:
  unsigned long nth_;
  unsigned long start_;
};

}  // namespace dorvane::test
