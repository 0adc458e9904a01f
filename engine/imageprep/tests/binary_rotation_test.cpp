#include "engine/imageprep/binary_rotation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// Text-like strokes and blocks inside a white margin of 24 pixels.
void drawStrokes(Pict& pict, int w, int h) {
  imgtest::make(pict.p, w, h, 1, [w, h](int x, int y) {
    if (x < 24 || y < 24 || x >= w - 24 || y >= h - 24) return 0u;
    const bool bar = (y / 7) % 3 == 0 && (x / 11) % 4 != 3;
    const bool stem = (x % 37) < 3 && (y / 19) % 2 == 0;
    const bool dot = ((x * 7 + y * 13) % 97) == 0;
    return bar || stem || dot ? 1u : 0u;
  });
}

int differingPixels(const CPICT_INFO& a, const CPICT_INFO& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) n += imgtest::pixel(a, x, y) != imgtest::pixel(b, x, y);
  }
  return n;
}

// The binary page and the grey and colour pages (turned by the image
// layer) must stay aligned: both give the same pixels on the same pictures.
TEST(BinaryRotation, SamePixelsAsTheImageLayer) {
  Pict source;
  drawStrokes(source, 320, 200);
  for (const double angle : {1.26, -0.7, 5.0, -13.0, 30.0, 90.0}) {
    for (const std::int16_t enlarge : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << " enlarge " << enlarge);
      Pict ours, theirs;
      ASSERT_EQ(rotateBinaryByAngle(ours.get(), source.get(), angle, enlarge), kRotationOk);
      ASSERT_EQ(MIExtendRotation(source.get(), theirs.get(), angle, enlarge), kImgOk);
      ASSERT_EQ(ours->width, theirs->width);
      ASSERT_EQ(ours->height, theirs->height);
      ASSERT_EQ(ours->bytesPerRow, theirs->bytesPerRow);
      EXPECT_EQ(differingPixels(ours.p, theirs.p), 0);
    }
  }
}

// Angle 0 with enlargement: the height stays, the bytes per row become a
// multiple of 4, and the picture moves so that the centres coincide
// (5 bytes -> 8: centre column 16 -> 32).
TEST(BinaryRotation, ZeroAngleEnlargedCentresCoincide) {
  Pict source;
  source->width = 40;
  source->bytesPerRow = 5;
  source->height = 9;
  source->bitsPerPixel = 1;
  ASSERT_EQ(CreateNewImageToCPictInfo(source.get()), kImgOk);
  const int black[][2] = {{0, 0}, {39, 8}, {17, 4}, {3, 7}};
  for (const auto& p : black) imgtest::setPixel(source.p, p[0], p[1], 1);
  Pict out;
  ASSERT_EQ(rotateBinaryByAngle(out.get(), source.get(), 0.0, 1), kRotationOk);
  EXPECT_EQ(out->height, 9);
  EXPECT_EQ(out->bytesPerRow, 8);
  EXPECT_EQ(out->width, 64);
  int count = 0;
  for (int y = 0; y < out->height; ++y) {
    for (int x = 0; x < out->width; ++x) count += imgtest::pixel(out.p, x, y);
  }
  for (const auto& p : black) EXPECT_EQ(imgtest::pixel(out.p, p[0] + 16, p[1]), 1u);
  // Positions truncate toward zero: the half pixel left of column 0 still
  // reads column 0, so a black pixel there shows twice.
  EXPECT_EQ(imgtest::pixel(out.p, 15, 0), 1u);
  EXPECT_EQ(count, 5);
}

TEST(BinaryRotation, QuarterTurnEnlargedExchangesTheSides) {
  Pict source;
  drawStrokes(source, 96, 40);
  Pict out;
  ASSERT_EQ(rotateBinaryByAngle(out.get(), source.get(), 90.0, 1), kRotationOk);
  EXPECT_EQ(out->height, 96);
  EXPECT_EQ(out->bytesPerRow, 8);  // 40 / 8 = 5 bytes, raised to 8
}

// Without enlargement the turned corners leave the frame and the corners
// the turn uncovers are white, on a black page.
TEST(BinaryRotation, SmallAngleKeepsTheSize) {
  Pict source;
  imgtest::make(source.p, 128, 64, 1, [](int, int) { return 1u; });
  Pict out;
  ASSERT_EQ(rotateBinaryByAngle(out.get(), source.get(), 10.0, 0), kRotationOk);
  EXPECT_EQ(out->width, 128);
  EXPECT_EQ(out->height, 64);
  for (const auto& c : {std::pair{0, 0}, std::pair{127, 0}, std::pair{0, 63}, std::pair{127, 63}}) {
    EXPECT_EQ(imgtest::pixel(out.p, c.first, c.second), 0u);
  }
  EXPECT_EQ(imgtest::pixel(out.p, 64, 32), 1u);
}

TEST(BinaryRotation, OutOfMemoryLeavesTheImage) {
  Pict image;
  drawStrokes(image, 96, 64);
  const std::vector<std::uint8_t> before(image->pixels, image->pixels + image->bytesPerRow * image->height);
  const CPICT_INFO record = image.p;
  for (unsigned long nth : {1ul, 2ul}) {
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(rotateBinaryImage(image.get(), 3.0, 1), kRotationNoMemory);
  }
  EXPECT_EQ(image->pixels, record.pixels);
  EXPECT_EQ(image->height, record.height);
  EXPECT_EQ(std::memcmp(image->pixels, before.data(), before.size()), 0);
  ASSERT_EQ(rotateBinaryImage(image.get(), 3.0, 1), kRotationOk);
  EXPECT_GT(image->height, record.height);
  CPICT_INFO empty{};
  EXPECT_EQ(rotateBinaryImage(&empty, 3.0, 1), kRotationOk);
  EXPECT_EQ(empty.pixels, nullptr);
}

}  // namespace
