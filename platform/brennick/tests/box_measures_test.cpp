#include <gtest/gtest.h>

#include <vector>

#include "records/records.h"
#include "platform/brennick/brennick.h"

namespace {

Recg boxReading(std::uint16_t code, std::int32_t w, std::int32_t h) {
  Recg r{};
  r.x1 = 10;
  r.y1 = 20;
  r.x2 = 10 + w - 1;
  r.y2 = 20 + h - 1;
  r.codes[0] = code;
  r.candidateCount = 1;
  return r;
}

TextLine lineOf(std::int16_t stdWidth, std::int16_t stdHeight) {
  TextLine l{};
  l.stdWidth = stdWidth;
  l.stdHeight = stdHeight;
  return l;
}

}  // namespace

TEST(BoxSizes, PlausibleSizesForTheLine) {
  // Rates set for the test: あ 80 wide, 90 high; ー 90 wide, 10 high.
  const std::uint8_t oldW = getCharWRateTable()[0x82A0], oldH = getCharHRateTable()[0x82A0];
  getCharWRateTable()[0x82A0] = 80;
  getCharHRateTable()[0x82A0] = 90;
  const TextLine line = lineOf(50, 50);
  struct Case {
    std::uint16_t code;
    std::int32_t w, h;
    std::int16_t percent;
    std::int16_t hsize, size;
  };
  const Case cases[] = {
      {0x82A0, 40, 45, 20, 1, 1},  // just full size
      {0x82A0, 20, 45, 30, 0, 0},  // half a character
      {0x82A0, 48, 45, 20, 1, 1},  // 60 wide: 20 % off
      {0x82A0, 49, 45, 20, 0, 0},  // 61: beyond
      {0x82A0, 49, 45, 30, 1, 1},
      {0x82A0, 40, 25, 20, 1, 0},  // right width, too low
  };
  for (const Case& c : cases) {
    const Recg box = boxReading(c.code, c.w, c.h);
    EXPECT_EQ(chkCharHSize(&box, &line, c.percent), c.hsize) << c.w << "x" << c.h;
    EXPECT_EQ(chkCharSize(&box, &line, c.percent), c.size) << c.w << "x" << c.h;
  }
  getCharWRateTable()[0x82A0] = oldW;
  getCharHRateTable()[0x82A0] = oldH;
}

TEST(BoxSizes, VerticalTestUsesTheUprightForms) {
  const TextLine line = lineOf(40, 40);
  const Recg bar = boxReading(0x815B, 5, 36);  // ー standing in a vertical line
  EXPECT_EQ(chkCharVSize(&bar, &line, 20), 1);
  const Recg flat = boxReading(0x815B, 36, 5);
  EXPECT_EQ(chkCharHSize(&flat, &line, 20), 1);
  const Recg tiny = boxReading(0x8D91, 4, 4);
  EXPECT_EQ(chkCharVSize(&tiny, &line, 30), 0);
  const TextLine unmeasured = lineOf(0, 0);
  EXPECT_EQ(chkCharSize(&tiny, &unmeasured, 20), 1);  // nothing to judge by
  EXPECT_EQ(chkCharSize(nullptr, &line, 20), 0);
}

TEST(BoxFit, ShrinksToTheInk) {
  // 16 x 8 picture with ink at columns 5..9, rows 2..4.
  std::vector<std::uint8_t> bits(4 * 8, 0);
  for (int y = 2; y <= 4; ++y) {
    bits[y * 4 + 0] = 0x07;  // columns 5, 6, 7
    bits[y * 4 + 1] = y == 3 ? 0xC0 : 0x00;  // columns 8, 9 on the middle row
  }
  CPICT_INFO image;
  image.pixels = bits.data();
  image.bytesPerRow = 4;
  image.height = 8;
  Recg box{};
  box.x1 = 0;
  box.y1 = 0;
  box.x2 = 40;  // beyond the picture
  box.y2 = 7;
  ASSERT_EQ(fitOutline(&image, &box), 1);
  EXPECT_EQ(box.x1, 5);
  EXPECT_EQ(box.y1, 2);
  EXPECT_EQ(box.x2, 9);
  EXPECT_EQ(box.y2, 4);
  Recg blank{};
  blank.x1 = 20;
  blank.y1 = 0;
  blank.x2 = 25;
  blank.y2 = 7;
  ASSERT_EQ(fitOutline(&image, &blank), 1);  // no ink: unchanged
  EXPECT_EQ(blank.x1, 20);
  EXPECT_EQ(blank.x2, 25);
  EXPECT_EQ(fitOutline(nullptr, &box), 0);
}
