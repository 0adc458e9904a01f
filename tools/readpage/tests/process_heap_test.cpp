#include "tools/readpage/process_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quvel::readpage {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The address ranges of this process that carry the huge page advice.
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> advisedRanges() {
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::pair<std::uintptr_t, std::uintptr_t> current{0, 0};
  while (std::getline(smaps, line)) {
    if (line.rfind("VmFlags:", 0) == 0) {
      std::istringstream flags(line.substr(8));
      for (std::string flag; flags >> flag;)
        if (flag == "hg") ranges.push_back(current);
      continue;
    }
    const auto dash = line.find('-');
    const auto space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos || dash > space) continue;
    const std::string lo = line.substr(0, dash), hi = line.substr(dash + 1, space - dash - 1);
    if (lo.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    current = {std::stoull(lo, nullptr, 16), std::stoull(hi, nullptr, 16)};
  }
  return ranges;
}

bool systemHasHugePages() { return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"); }

TEST(ProcessHeap, GrowthBelowTheMmapThresholdIsAdvisedAndServesLaterBlocks) {
  if (!systemHasHugePages()) GTEST_SKIP() << "no transparent huge pages here";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator serves no block from the heap below the break";
#endif
  ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 64 * static_cast<int>(kMiB)), 1);
  ASSERT_EQ(mallopt(M_TRIM_THRESHOLD, 128 * static_cast<int>(kMiB)), 1);
  const HeapGrowth growth = adviseHugePagesForHeapGrowth(24 * kMiB);
  ASSERT_TRUE(growth.advised());
  // The stretch before the first huge page is held, so that the next block
  // starts on a huge page and lies in the advised part of the heap.
  void* block = std::malloc(8 * kMiB);
  ASSERT_NE(block, nullptr);
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  bool inside = false;
  for (const auto& [lo, hi] : advisedRanges()) inside = inside || (lo <= at && at < hi);
  std::free(block);
  EXPECT_TRUE(inside);
  if (growth.lead() != nullptr) {
    EXPECT_EQ(at % kHugePage, 0u);
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(growth.lead()), at);
  } else {
    EXPECT_EQ(at % kHugePage, 0u) << "nothing held although the growth did not start on a huge page";
  }
}

// A worker forked after the parent made blocks in the heap's first huge
// page: the top starts inside it, and the worker's next block starts on the
// next huge page instead; the stretch is given back with the result.
TEST(ProcessHeap, AWorkersBlocksStartOnAHugePageOfTheirOwn) {
  if (!systemHasHugePages()) GTEST_SKIP() << "no transparent huge pages here";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator serves no block from the heap below the break";
#endif
  ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 64 * static_cast<int>(kMiB)), 1);
  ASSERT_EQ(mallopt(M_TRIM_THRESHOLD, 128 * static_cast<int>(kMiB)), 1);
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const HeapGrowth parent = adviseHugePagesForHeapGrowth(24 * kMiB);
  ASSERT_TRUE(parent.advised());
  void* parentBlock = std::malloc(300 * 1024);  // the models: the top now starts inside a huge page
  ASSERT_NE(parentBlock, nullptr);
  ASSERT_NE((reinterpret_cast<std::uintptr_t>(parentBlock) + 300 * 1024) % kHugePage, 0u);
  std::uintptr_t at = 0;
  {
    const HeapGrowth worker = startHeapOnAFreshHugePage();
    EXPECT_TRUE(worker.advised());
    EXPECT_NE(worker.lead(), nullptr);
    void* block = std::malloc(kMiB);
    ASSERT_NE(block, nullptr);
    at = reinterpret_cast<std::uintptr_t>(block);
    EXPECT_EQ(at % kHugePage, 0u);
    EXPECT_GT(at, reinterpret_cast<std::uintptr_t>(parentBlock));
    std::free(block);
  }
  // Given back: a block of the stretch's size fits where it was.
  void* again = std::malloc(64 * 1024);
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(again), at);
  std::free(again);
  std::free(parentBlock);
}

TEST(ProcessHeap, BlocksMappedApartFromTheHeapAreNotAdvised) {
  ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMiB)), 1);
  const auto before = advisedRanges();
  // Above the threshold and larger than the heap's free top: malloc maps
  // the block apart from the heap.
  const HeapGrowth growth = adviseHugePagesForHeapGrowth(512 * kMiB);
  EXPECT_FALSE(growth.advised());
  EXPECT_EQ(growth.lead(), nullptr);
  EXPECT_EQ(advisedRanges(), before);
  ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 64 * static_cast<int>(kMiB)), 1);
}

}  // namespace
}  // namespace quvel::readpage
