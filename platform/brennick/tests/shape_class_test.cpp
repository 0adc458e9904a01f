// Shape classes of boxes against their line.

#include <gtest/gtest.h>

#include "records/records.h"
#include "platform/brennick/brennick.h"

TEST(ShapeCalc, ClassesAgainstTheLine) {
  TextLine line{};
  line.stdWidth = 40;
  line.stdHeight = 40;
  struct Case {
    const char* what;
    int width, height;
    std::uint8_t mask;
  };
  // The longer side, as a share of the standard, decides small: 10 x 36 reaches 90 % and is tall,
  // while 16 x 3 reaches 40 % and is small despite its flat form. From 75 to 80 % a box is both
  // small and square. Side ratios of 1.5 and 2 give two classes, while 36 / 4 = 9 gives wide
  // alone.
  const Case cases[] = {
      {"kanji", 40, 38, kShapeSquare},
      {"large square", 90, 80, kShapeSquare},
      {"a little wide", 36, 26, kShapeSquare},               // 1.38
      {"between square and wide", 36, 24, kShapeSquare | kShapeWide},  // 1.5
      {"twice as wide", 40, 20, kShapeSquare | kShapeWide},
      {"long vowel mark", 36, 4, kShapeWide},
      {"tall", 10, 36, kShapeTall},
      {"between square and tall", 24, 36, kShapeSquare | kShapeTall},
      {"comma", 12, 12, kShapeSmall},
      {"small kana", 28, 26, kShapeSmall},                   // 70 %
      {"full-size kana", 36, 34, kShapeSquare},              // 90 %
      {"at 80 %", 32, 32, kShapeSmall | kShapeSquare},
      {"above 80 %", 33, 33, kShapeSquare},
      {"at 75 %", 30, 30, kShapeSmall | kShapeSquare},
      {"below 75 %", 29, 29, kShapeSmall},
      {"hyphen", 16, 3, kShapeSmall},
      {"no width", 0, 20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shapeCalc(&line, c.width, c.height), c.mask) << c.what;
  // The size is measured on each axis against that axis's standard.
  line.stdWidth = 20;
  // The width is 100 % of 20 and the height 50 % of 40. The larger share counts, so the box is not
  // small.
  EXPECT_EQ(shapeCalc(&line, 20, 20), kShapeSquare);
}

TEST(ShapeCalc, WithoutAStandardSizeABoxMayAlsoBeSmall) {
  EXPECT_EQ(shapeCalc(nullptr, 40, 38), kShapeSquare | kShapeSmall);
  EXPECT_EQ(shapeCalc(nullptr, 36, 4), kShapeWide | kShapeSmall);
  TextLine line{};
  line.stdWidth = 40;
  // The standard height is still 0, so the line counts as having no standard size and small cannot
  // be ruled out.
  EXPECT_EQ(shapeCalc(&line, 10, 36), kShapeTall | kShapeSmall);
  // Every box has a class that a template can share.
  for (int w = 1; w < 100; w += 7) {
    for (int h = 1; h < 100; h += 5) EXPECT_NE(shapeCalc(nullptr, w, h) & kShapeAll, 0) << w << " x " << h;
  }
}
