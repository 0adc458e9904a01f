// Histograms and remap tables of picture records.

#include "platform/imagectl/histogram.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

namespace quvel::imagectl {
namespace {

using Picture = imgtest::Pict;

// Each depth counts differently: 24 bits by byte, 1 bit as black at 0 and white at 255, 4 bits
// through the colour table.
TEST(Histogram, ColourChannelsAndLuminanceOfEachDepth) {
  Picture colour(3, 2, 24);
  // Blue, green, red bytes: one pure red pixel, the rest white.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) std::fill_n(colour.at(x, y), 3, 255);
  // Clearing blue and green leaves (1, 1) pure red, so red still counts all 6 pixels at 255 while
  // green and blue have one at 0.
  colour.at(1, 1)[0] = 0;
  colour.at(1, 1)[1] = 0;
  ChannelHistograms h{};
  ASSERT_TRUE(pictureHistograms(colour.p, h));
  EXPECT_EQ(h[kChannelRed][255], 6u);
  EXPECT_EQ(h[kChannelGreen][0], 1u);
  EXPECT_EQ(h[kChannelBlue][0], 1u);
  EXPECT_EQ(h[kChannelLuminance][luminanceOf(255, 0, 0)], 1u);
  EXPECT_EQ(luminanceOf(255, 0, 0), 76);
  EXPECT_EQ(h[kChannelLuminance][255], 5u);

  Picture bits(10, 1, 1);
  // The leftmost pixel is the top bit and a set bit is black, so 0xC0 gives 2 pixels at level 0
  // and the other 8 at 255.
  bits.p.pixels[0] = 0xC0;  // two black pixels
  Histogram one{};
  ASSERT_TRUE(pictureHistogram(bits.p, kChannelGreen, one));
  EXPECT_EQ(one[0], 2u);
  EXPECT_EQ(one[255], 8u);

  Picture palette(2, 1, 4);
  std::vector<PictColor> table{{10, 20, 30}, {200, 100, 50}};
  // The record borrows the vector's storage. The vector is destroyed before the record, so the
  // pointer is taken out again at the end of the test.
  palette.p.colorTable = table.data();
  palette.p.colorCount = 2;
  // The high nibble is the left pixel: index 0 has blue 30, index 1 has blue 50.
  palette.p.pixels[0] = 0x01;
  ASSERT_TRUE(pictureHistogram(palette.p, kChannelBlue, one));
  EXPECT_EQ(one[30], 1u);
  EXPECT_EQ(one[50], 1u);
  // An index past the table is refused.
  palette.p.pixels[0] = 0x03;
  EXPECT_FALSE(pictureHistogram(palette.p, kChannelBlue, one));
  palette.p.colorTable = nullptr;
  palette.p.colorCount = 0;
}

TEST(Histogram, RemapAppliesToItsChannelOnly) {
  RemapTable invert{};
  for (int i = 0; i < 256; ++i) invert[i] = static_cast<std::uint8_t>(255 - i);
  Picture colour(1, 1, 24);
  colour.at(0, 0)[0] = 10;   // blue
  colour.at(0, 0)[1] = 20;   // green
  colour.at(0, 0)[2] = 30;   // red
  ASSERT_TRUE(pictureRemap(colour.p, kChannelRed, invert));
  EXPECT_EQ(colour.at(0, 0)[2], 225);
  EXPECT_EQ(colour.at(0, 0)[1], 20);
  // On a colour picture the luminance channel remaps all three bytes. Red was inverted once
  // already, so it returns from 225 to 30.
  ASSERT_TRUE(pictureRemap(colour.p, kChannelLuminance, invert));
  EXPECT_EQ(colour.at(0, 0)[0], 245);
  EXPECT_EQ(colour.at(0, 0)[1], 235);
  EXPECT_EQ(colour.at(0, 0)[2], 30);

  Picture grey(2, 1, 8);
  grey.at(0, 0)[0] = 0;
  // A grey picture has no red channel; the refusal must leave its pixel as it was.
  EXPECT_FALSE(pictureRemap(grey.p, kChannelRed, invert));
  EXPECT_EQ(grey.at(0, 0)[0], 0);
  ASSERT_TRUE(pictureRemap(grey.p, kChannelLuminance, invert));
  EXPECT_EQ(grey.at(0, 0)[0], 255);

  Picture bits(8, 1, 1);
  EXPECT_FALSE(pictureRemap(bits.p, kChannelLuminance, invert));
  EXPECT_FALSE(pictureRemap(colour.p, 4, invert));
}

}  // namespace
}  // namespace quvel::imagectl
