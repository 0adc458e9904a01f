// The reduced display image: which pages get one, and what it holds.

#include "app/imageview/zoomed_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/core/dib_blocks.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

UniqueGHandle blockOf(const Bytes& bytes) {
  UniqueGHandle block(ghAlloc(bytes.size()));
  std::memcpy(GLockGuard(block.get()).data(), bytes.data(), bytes.size());
  return block;
}

// A 1-bit page 16 x 8 (top-down rows; table white, black): its left half
// black.
UniqueGHandle oneBitPage() {
  BitmapInfoHeader h;
  h.width = 16;
  h.height = -8;
  h.bitCount = 1;
  const Bytes palette{255, 255, 255, 0, 0, 0, 0, 0};
  Bytes rows(dibStride(16, 1) * 8, 0);
  for (int y = 0; y < 8; ++y) rows[std::size_t(y) * 4] = 0xFF;  // index 1: black
  return blockOf(packDib(h, palette, rows));
}

// A 24-bit page 12 x 6: its top half (blue 30, green 60, red 90), its
// bottom half red 200; rows stored bottom-up or top-down.
UniqueGHandle colourPage(bool topDown) {
  BitmapInfoHeader h;
  h.width = 12;
  h.height = topDown ? -6 : 6;
  h.bitCount = 24;
  const std::size_t stride = dibStride(12, 24);
  Bytes rows(stride * 6, 0);
  for (int y = 0; y < 6; ++y) {
    const int stored = topDown ? y : 5 - y;
    for (int x = 0; x < 12; ++x) {
      std::uint8_t* p = &rows[std::size_t(stored) * stride + std::size_t(x) * 3];
      p[0] = 30, p[1] = 60, p[2] = y < 3 ? 90 : 200;
    }
  }
  return blockOf(packDib(h, {}, rows));
}

struct Shown {
  int width = 0, height = 0, bits = 0;
};

Shown measure(GHandle dib) {
  GLockGuard lock(dib);
  return {GetDibWidth(lock.data()), std::abs(GetDibHeight(lock.data())), GetDibBitCount(dib)};
}

TEST(ZoomedImage, OneBitPagesBecomeGreyUnlessStretched) {
  const UniqueGHandle page = oneBitPage();
  const UniqueGHandle grey = makeZoomedImage(page.get(), 4, {});
  ASSERT_NE(grey, nullptr);
  const Shown s = measure(grey.get());
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  EXPECT_EQ(s.bits, 8);
  // Each reduced pixel is the share of white it covers: black on the left,
  // white on the right.
  GLockGuard lock(grey.get());
  const std::uint8_t* row = FindDibBits(lock.data());
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[3], 255);

  EXPECT_EQ(makeZoomedImage(page.get(), 4, {.aliasing = true, .oneBitStretched = true}), nullptr);
  EXPECT_EQ(makeZoomedImage(page.get(), 1, {}), nullptr);
}

TEST(ZoomedImage, ColourPagesKeepTheirKindWhicheverWayTheirRowsRun) {
  for (bool topDown : {false, true}) {
    const UniqueGHandle page = colourPage(topDown);
    for (bool aliasing : {true, false}) {
      const UniqueGHandle reduced = makeZoomedImage(page.get(), 3, {.aliasing = aliasing, .oneBitStretched = true});
      ASSERT_NE(reduced, nullptr);
      const Shown s = measure(reduced.get());
      EXPECT_EQ(s.width, 4);
      EXPECT_EQ(s.height, 2);
      EXPECT_EQ(s.bits, 24);
      GLockGuard lock(reduced.get());
      EXPECT_LT(GetDibHeight(lock.data()), 0);  // rows top-down
      const std::uint8_t* top = FindDibBits(lock.data());
      const std::uint8_t* bottom = top + dibStride(4, 24);
      EXPECT_EQ(top[1], 60) << topDown << aliasing;
      EXPECT_EQ(top[2], 90) << topDown << aliasing;
      EXPECT_EQ(bottom[2], 200) << topDown << aliasing;
    }
  }
}

TEST(ZoomedImage, NoImageForWhatCannotBeRead) {
  EXPECT_EQ(makeZoomedImage(nullptr, 4, {}), nullptr);
  const UniqueGHandle junk = blockOf(Bytes(20, 7));
  EXPECT_EQ(makeZoomedImage(junk.get(), 4, {}), nullptr);
}

}  // namespace
}  // namespace quvel::app
