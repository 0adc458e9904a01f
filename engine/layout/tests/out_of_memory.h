#pragma once
// The out-of-memory check of the segmentation tests: steps run on a fresh
// region once to count their allocations, then once more for each of them
// with that allocation failing.
//
//   expectOutOfMemoryEverywhere<RegionFixture>(1000, 600, drawPage,
//       [](RegionFixture& r) { return runSteps(r.state()); }, 10);

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/alloc/alloc.h"
#include "records/tests/record_test_util.h"

namespace segtest {

// Runs `steps` on a Region(width, height) made ready by `prepare`: a first
// run must return 1 after more than `moreThan` allocations (then
// `checkFirstRun`, when given, looks at the region); then, for each of those
// allocations, a run on a fresh region with that allocation failing must
// return -111 and leave nothing allocated.
template <class Region, class Prepare, class Steps>
void expectOutOfMemoryEverywhere(std::int32_t width, std::int32_t height, Prepare prepare, Steps steps,
                                 unsigned long moreThan,
                                 const std::function<void(Region&)>& checkFirstRun = nullptr) {
  unsigned long allocations = 0;
  {
    Region region(width, height);
    prepare(region);
    const unsigned long before = quvel::alloc::allocCount();
    ASSERT_EQ(steps(region), 1);
    allocations = quvel::alloc::allocCount() - before;
    if (checkFirstRun) checkFirstRun(region);
  }
  ASSERT_GT(allocations, moreThan);
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    dorvane::test::NoLeaks noLeaks;
    Region region(width, height);
    prepare(region);
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(steps(region), -111) << "allocation " << nth;
  }
}

}  // namespace segtest
