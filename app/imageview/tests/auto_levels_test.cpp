// The automatic tone correction's rules on small made-up pages.

#include "app/imageview/auto_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/imageio/tests/test_pictures.h"

namespace quvel::app {
namespace {

// A 24-bit page of `width` × `height` whose pixel i (row by row) is
// colours[i % colours.size()] (0xRRGGBB).
void makePage(imgtest::Pict& page, int width, int height, const std::vector<std::uint32_t>& colours) {
  // The index wraps by modulo, so `colours` must not be empty. When its size equals the width,
  // every row is the same and a column has one colour.
  imgtest::make(page.p, width, height, 24,
                [&](int x, int y) { return colours[std::size_t(y * width + x) % colours.size()]; });
}

// The multiplication copies the level into the three colour bytes: 20 (0x14) becomes 0x141414.
// Levels must stay within 0..255, or they carry into the next byte.
std::uint32_t grey(int level) { return std::uint32_t(level) * 0x010101u; }

TEST(ToneRules, ClipsStretchesRampsAndAdjustments) {
  imagectl::Histogram h{};
  h[10] = 5;
  h[20] = 90;
  h[200] = 5;
  // With a clip of 4, the 5 pixels at level 10 already exceed it from below, and the 5 at level
  // 200 exceed it from above.
  const ToneMeasures m = measureTone(h, 100, 4);
  EXPECT_EQ(m.low, 10);
  EXPECT_EQ(m.high, 200);
  // The mean is an integer division: 2850 / 100 gives 28.
  EXPECT_EQ(m.mean, (50 + 1800 + 1000) / 100);
  // The running sum ends at exactly 100, which equals the clip but does not exceed it, so the
  // limits fall back to the full range 0 and 255.
  EXPECT_EQ(measureTone(h, 100, 100).low, 0) << "no running sum exceeds the clip";
  EXPECT_EQ(measureTone(h, 100, 100).high, 255);

  const imagectl::RemapTable stretch = stretchTable(50, 100);
  EXPECT_EQ(stretch[49], 0);
  EXPECT_EQ(stretch[75], 127);  // 25 × 5.1, truncated
  EXPECT_EQ(stretch[100], 255);
  EXPECT_EQ(stretch[101], 255);
  EXPECT_EQ(rampTable(20, 255)[0], 20);
  EXPECT_EQ(rampTable(0, 235)[255], 235);
  // 128 × 235 / 255 is 117.96, truncated to 117.
  EXPECT_EQ(rampTable(0, 235)[128], 117);

  struct Bound {
    int high, adjusted;
  };
  // From 128 up the level rises by 10, held at 255; 74 to 127 stay; 52 and 73 drop by 10; 51 and
  // 20 drop by 20.
  for (const Bound b : {Bound{128, 138}, {250, 255}, {127, 127}, {74, 74}, {73, 63}, {52, 42}, {51, 31}, {20, 0}})
    EXPECT_EQ(adjustedHigh(b.high), b.adjusted) << b.high;
  // 5 - 10 would be negative, so the result is held at 0.
  EXPECT_EQ(adjustedLow(5), 0);
  EXPECT_EQ(adjustedLow(40), 30);

  // Peaks 20..30 and 200..: the first moves up by g / 2 = 85, the gap
  // closes up behind it at half pace.
  const imagectl::RemapTable gap = peakGapTable(20, 30, 200);
  EXPECT_EQ(gap[19], 19);
  EXPECT_EQ(gap[20], 105);
  EXPECT_EQ(gap[30], 115);
  EXPECT_EQ(gap[31], 115);
  // Past the first peak a level advances by half its distance from 30: 33 gives 115 + 3 / 2 = 116,
  // and 199 gives 115 + 169 / 2 = 199, which meets the unmoved second peak without a step back.
  EXPECT_EQ(gap[33], 116);
  EXPECT_EQ(gap[199], 199);
  EXPECT_EQ(gap[200], 200);
}

TEST(AutoLevels, EachRuleOnAPage) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::uint32_t> colours;
    ToneResult result;
  };
  const Case cases[] = {
      {"four used levels", 40, 40, {grey(60), grey(80), grey(100), grey(120)}, ToneResult::kUnchanged},
      {"too few pixels for a clip", 9, 9, {grey(60), grey(80), grey(100), grey(120), grey(140)},
       ToneResult::kUnchanged},
      {"nearly every level used: flattened", 64, 64, [] {
         // 64 × 64 pixels over 256 colours put exactly 16 pixels on each level.
         std::vector<std::uint32_t> all;
         for (int i = 0; i < 256; ++i) all.push_back(grey(i));
         return all;
       }(), ToneResult::kFlattened},
      {"balanced and narrow: the luminance stretched", 40, 40,
       {grey(90), grey(100), grey(110), grey(120), grey(130), grey(140)}, ToneResult::kStretchedLevels},
      {"balanced, middle mean, colours spread wide: kept", 50, 50,
       {0xFF0000, 0x00FF00, 0x0000FF, grey(200), grey(110)}, ToneResult::kUnchanged},
      {"a colour cast: each channel stretched", 40, 40,
       {0xC08040, 0xD09050, 0xB07030, 0xA06020, 0xE0A060}, ToneResult::kStretchedColours},
  };
  for (const Case& c : cases) {
    imgtest::Pict page;
    makePage(page, c.width, c.height, c.colours);
    imgtest::Pict before;
    // AutoLevels works on the page in place, so the comparison needs a copy taken before the call.
    ASSERT_EQ(MICopyCPictToCPict(page.get(), before.get()), kImgOk);
    EXPECT_EQ(AutoLevels(page.p), c.result) << c.what;
    // Checked in both directions: kUnchanged must leave the pixels alone, and the other results
    // must really have altered some.
    EXPECT_EQ(imgtest::samePixels(page.p, before.p), c.result == ToneResult::kUnchanged) << c.what;
  }
}

TEST(AutoLevels, AColourCastIsBalanced) {
  imgtest::Pict page;
  makePage(page, 40, 40, {0xC08040, 0xD09050, 0xB07030, 0xA06020, 0xE0A060});
  ASSERT_EQ(AutoLevels(page.p), ToneResult::kStretchedColours);
  imagectl::ChannelHistograms h{};
  ASSERT_TRUE(imagectl::pictureHistograms(page.p, h));
  const std::uint32_t pixels = 1600;
  int means[3];
  // The three colour channels start at index 1 of the histograms, so c + 1 skips the first one.
  // The clip of 16 is one hundredth of the 1600 pixels.
  for (int c = 0; c < 3; ++c) means[c] = measureTone(h[c + 1], pixels, 16).mean;
  // Before the correction the channel means are 192, 128 and 64, so red and blue start 128 levels
  // apart.
  EXPECT_LE(std::abs(means[0] - means[2]), 20) << "red " << means[0] << " blue " << means[2];
  EXPECT_LE(std::abs(means[0] - means[1]), 20);
}

TEST(AutoLevels, FarApartPeaksArePulledTogetherFirst) {
  // Dark print 20..30 on paper 200..210, nothing between.
  std::vector<std::uint32_t> colours;
  // 11 print colours and 33 paper colours make 44, the page width, so columns 0 to 10 are print
  // and the rest paper, a quarter of the page against three quarters.
  for (int i = 0; i < 11; ++i) colours.push_back(grey(20 + i));
  for (int i = 0; i < 33; ++i) colours.push_back(grey(200 + i % 11));
  imgtest::Pict page;
  makePage(page, 44, 50, colours);
  ASSERT_EQ(AutoLevels(page.p), ToneResult::kStretchedLevels);
  // The print moved up with its peak before the stretch: its darkest level
  // is no longer black-most but still darker than the paper.
  const std::uint32_t print = imgtest::pixel(page.p, 0, 0) & 0xFF;
  // Column 11 is the first paper column, level 200 before the correction, as column 0 was level
  // 20.
  const std::uint32_t paper = imgtest::pixel(page.p, 11, 0) & 0xFF;
  EXPECT_LT(print, paper);
  EXPECT_GT(print, 0u) << "the pulled-up print was not stretched back to black";
}

}  // namespace
}  // namespace quvel::app
