#pragma once
// Helpers of the record tests: lists built from rectangles and a check that
// a test gives back every block it took from the allocator.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/recg_list.h"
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

// A list with one record per rectangle, made with the list's create
// operation; `mark(record, i)` numbers them so that orders can be read back.
template <class T, class Mark>
T* makeRectList(T* (*create)(T**), const std::vector<Box>& boxes, Mark mark) {
  T* list = nullptr;
  int index = 0;
  for (const Box& b : boxes) {
    T* node = create(&list);
    node->x1 = b[0];
    node->y1 = b[1];
    node->x2 = b[2];
    node->y2 = b[3];
    mark(node, index++);
  }
  return list;
}

// get(record) of every record of a list, in list order; empty for null.
template <class T, class Get>
auto listValues(const T* list, Get get) {
  std::vector<decltype(get(list))> out;
  if (list == nullptr) return out;
  for (const T* node = list->next; node != list; node = node->next) out.push_back(get(node));
  return out;
}

// Boxes numbered 0, 1, 2 ... through `attribute`.
inline Recg* makeRecgList(const std::vector<Box>& boxes) {
  return makeRectList(createRecg, boxes, [](Recg* r, int i) { r->attribute = static_cast<std::int16_t>(i); });
}

inline std::vector<std::int16_t> recgMarks(const Recg* list) {
  return listValues(list, [](const Recg* r) { return r->attribute; });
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
