// The set-up exports through the shared library, under their C names.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/frame/dorvane.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace {

// Drives the C exports with one small grey bitmap held in a global handle. The first set-up call
// yields the page size, a binary page and a grey page. The call without a bitmap must fail with
// its own code. The grey page is split only after the caller has freed the handle, so it has to
// outlive the bitmap it came from.
TEST(SetupExports, AGreyPageThroughTheSharedLibrary) {
  EXPECT_EQ(BinThd, 144);
  // A grey bitmap 16 x 2, top-down: the left half black.
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  std::vector<std::uint8_t> rows(32, 255);
  for (int y = 0; y < 2; ++y) std::memset(rows.data() + y * 16, 0, 8);
  quvel::BitmapInfoHeader header;
  header.width = 16;
  header.height = -2;
  header.bitCount = 8;
  const std::vector<std::uint8_t> packed = quvel::packDib(header, palette, rows);
  quvel::GHandle dib = quvel::ghAlloc(packed.size());
  std::memcpy(quvel::GLockGuard(dib).data(), packed.data(), packed.size());

  int w = 0, h = 0;
  ASSERT_EQ(SetLayoutImageEx(&dib, nullptr, &w, &h, 1, 2, 0, 0, 0, 0, 0, 0), kEngineNothing);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 2);
  const CPICT_INFO* binary = GetLayoutImage();
  ASSERT_NE(binary->pixels, nullptr);
  // A row's eight black pixels pack into one byte with black as 1, giving 0xFF; the eight white
  // ones give 0x00.
  EXPECT_EQ(binary->pixels[0], 0xFF);
  EXPECT_EQ(binary->pixels[1], 0x00);
  EXPECT_EQ(GetGimg0()->bitsPerPixel, 8);
  EXPECT_EQ(SetLayoutImage(nullptr, 1, 2, 0, 0, 0, 0, 0), kEngineNoImage);
  quvel::ghFree(dib);

  CPICT_INFO out{};
  EXPECT_EQ(devideFixedGrayImage2(GetGimg0(), &out), 1);
  EXPECT_EQ(out.width, 16);
  EXPECT_NE(out.pixels, nullptr);
  ClearCPictInfo(&out);
}

}  // namespace
