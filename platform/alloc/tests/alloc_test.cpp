/*
 * Exercises the allocator through its public functions: contents after allocation and resizing,
 * the failure hook, and the block records. Tests that depend on the records skip themselves when
 * these are not compiled in. The hook and the counters are shared by the whole process, so hooks
 * live in narrow scopes and live blocks are compared with a starting count.
 */
#include "platform/alloc/alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace quvel::alloc;

TEST(Alloc, ZeroedBlocksAndResize) {
  auto* c = static_cast<std::uint8_t*>(CALLOC(16, 4));
  auto* p = static_cast<std::uint8_t*>(ICALLOC(100, 1));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(c[i], 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
  std::memset(c, 7, 64);
  c = static_cast<std::uint8_t*>(REALLOC(c, 128));
  ASSERT_NE(c, nullptr);
  // Byte 63 is the last of the original 64; the bytes REALLOC added are undefined and not looked
  // at.
  EXPECT_EQ(c[63], 7);
  // The size must be the 128 of the resize, which replaced the 64 in the record.
  FREE(c, 128);
  allocReleasePixels(p);
}

TEST(Alloc, OverflowingCountIsOutOfMemory) {
  EXPECT_EQ(CALLOC(SIZE_MAX / 2, 4), nullptr);
  EXPECT_EQ(ICALLOC(SIZE_MAX, 2), nullptr);
}

TEST(Alloc, NullReleasesDoNothing) {
  FREE(nullptr, 12);
  IFREE(nullptr, 12);
  allocReleasePixels(nullptr);
}

TEST(Alloc, FailsExactlyTheNthAllocation) {
  void* blocks[5] = {};
  {
    // Calls 1 and 2 succeed, call 3 fails and clears the target, so calls 4 and 5 succeed while
    // the hook object is still alive.
    FailNthAllocation hook(3);
    for (auto& b : blocks) b = MALLOC(8);
  }
  EXPECT_NE(blocks[0], nullptr);
  EXPECT_NE(blocks[1], nullptr);
  EXPECT_EQ(blocks[2], nullptr);
  EXPECT_NE(blocks[3], nullptr);
  EXPECT_NE(blocks[4], nullptr);
  // blocks[2] is null, which FREE ignores.
  for (auto* b : blocks) FREE(b, 8);
}

TEST(Alloc, HookCoversEveryEntryPoint) {
  struct Case {
    const char* name;
    void* (*call)();
  };
  const Case cases[] = {
      {"MALLOC", [] { return MALLOC(4); }},
      {"CALLOC", [] { return CALLOC(1, 4); }},
      {"ICALLOC", [] { return ICALLOC(4, 1); }},
      {"IMALLOC", [] { return IMALLOC(4); }},
  };
  for (const auto& c : cases) {
    // A new hook each round, since one failure uses it up.
    FailNthAllocation hook(1);
    EXPECT_EQ(c.call(), nullptr) << c.name;
  }
  void* block = MALLOC(4);
  {
    FailNthAllocation hook(1);
    EXPECT_EQ(REALLOC(block, 64), nullptr);  // the old block stays valid
  }
  FREE(block, 4);
}

TEST(Alloc, LiveBlocksAreCounted) {
  if (!allocChecksEnabled()) GTEST_SKIP() << "block records are not compiled in";
  const auto before = allocLiveBlocks();
  void* b = CALLOC(3, 5);
  EXPECT_EQ(allocLiveBlocks(), before + 1);
  // The record holds the product, 3 * 5 = 15 bytes.
  FREE(b, 15);
  EXPECT_EQ(allocLiveBlocks(), before);
}

using AllocDeathTest = ::testing::Test;

TEST_F(AllocDeathTest, WrongReleasesAbortWithAMessage) {
  if (!allocChecksEnabled()) GTEST_SKIP() << "size checks are not compiled in";
  // This style runs the test program afresh for each death check instead of continuing in a forked
  // copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        void* b = CALLOC(4, 4);
        FREE(b, 15);
      },
      "different size");
  // A stack address was never recorded, so the lookup fails before family or size is compared.
  EXPECT_DEATH(
      {
        int local = 0;
        FREE(&local, 4);
      },
      "unknown block");
  EXPECT_DEATH(
      {
        void* b = ICALLOC(8, 1);
        FREE(b, 8);
      },
      "wrong family");
  EXPECT_DEATH(
      {
        void* b = IMALLOC(8);
        FREE(b, 8);
      },
      "wrong family");
}

TEST(Alloc, UndefinedPixelBlocksAreReleasedAsPixels) {
  // A zero-byte request still yields a block that has to be released.
  void* b = IMALLOC(0);
  ASSERT_NE(b, nullptr);
  allocReleasePixels(b);
  b = IMALLOC(64);
  ASSERT_NE(b, nullptr);
  IFREE(b, 64);
}
