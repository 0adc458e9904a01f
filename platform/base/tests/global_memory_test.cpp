/*
 * Checks handle-based memory blocks: their contents across a resize, the effect of a lock, and
 * calls on a null handle.
 */
#include "platform/base/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quvel;

TEST(GlobalMemory, AllocIsZeroedAndResizeZeroFillsTheNewPart) {
  UniqueGHandle h(ghAlloc(10));
  ASSERT_TRUE(h);
  EXPECT_EQ(ghSize(h.get()), 10u);
  {
    GLockGuard lock(h.get());
    auto* p = lock.as<unsigned char>();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
    std::memset(p, 0xAB, 10);
  }
  // The inner scope has ended and released its lock, which a resize needs. The handle stays the
  // same, but the address may not, so the block is locked again below.
  ASSERT_EQ(ghReAlloc(h.get(), 4096), h.get());
  GLockGuard lock(h.get());
  auto* p = lock.as<unsigned char>();
  EXPECT_EQ(p[9], 0xAB);
  for (int i = 10; i < 4096; ++i) ASSERT_EQ(p[i], 0) << i;
}

TEST(GlobalMemory, ShrinkKeepsThePrefixAndLockedBlocksDoNotMove) {
  UniqueGHandle h(ghAlloc(8));
  {
    GLockGuard lock(h.get());
    lock.as<unsigned char>()[1] = 5;
    EXPECT_EQ(ghLockCount(h.get()), 1u);
    // A resize under a lock is refused, because p-style pointers taken from the lock would dangle
    // if the block moved.
    EXPECT_EQ(ghReAlloc(h.get(), 64), nullptr);
  }
  EXPECT_EQ(ghLockCount(h.get()), 0u);
  ASSERT_NE(ghReAlloc(h.get(), 2), nullptr);
  EXPECT_EQ(ghSize(h.get()), 2u);
  GLockGuard lock(h.get());
  EXPECT_EQ(lock.as<unsigned char>()[1], 5);
}

TEST(GlobalMemory, NullHandlesAreHarmless) {
  EXPECT_EQ(ghLock(nullptr), nullptr);
  EXPECT_FALSE(ghUnlock(nullptr));
  EXPECT_EQ(ghSize(nullptr), 0u);
  EXPECT_EQ(ghReAlloc(nullptr, 4), nullptr);
  ghFree(nullptr);
}
