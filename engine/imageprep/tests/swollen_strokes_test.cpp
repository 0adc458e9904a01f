#include "engine/imageprep/swollen_strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// A page of `count` glyph-like boxes in a row at 300 dpi: each box is a
// square frame of side `side` pixels whose sides are `stroke` pixels wide,
// crossed in its middle by a bar `bar` pixels high (a thin horizontal of a
// serif face when bar < stroke). Boxes stand `side / 3` pixels apart.
void glyphPage(Pict& page, int count, int side, int stroke, int bar) {
  const int gap = side / 3;
  const int margin = 10;
  const int width = margin * 2 + count * (side + gap);
  const int height = margin * 2 + side;
  imgtest::make(page.p, width, height, 1, [&](int x, int y) -> std::uint32_t {
    const int bx = (x - margin) % (side + gap), by = y - margin;
    if (x < margin || by < 0 || by >= side || bx >= side) return 0;
    const bool frame = bx < stroke || bx >= side - stroke || by < stroke || by >= side - stroke;
    const bool crossBar = by >= side / 2 - bar / 2 && by < side / 2 - bar / 2 + bar;
    return frame || crossBar ? 1 : 0;
  });
}

TEST(SwollenStrokes, StrokeWidthIsTheMeanShorterRunThroughInk) {
  const struct {
    std::vector<std::string> art;
    double width;
  } cases[] = {
      {{"..........", ".........."}, 0},
      {{"..........", ".######...", ".######...", ".........."}, 2},  // a bar 2 high: every pixel 2
      // An L: the stem's six pixels 2, the foot's corner two 4 (the stem's
      // height), its other five 1.
      {{"##.....", "##.....", "##.....", "#######"}, 25.0 / 13},
      // Across a byte boundary: a stem 3 wide standing in columns 6 to 8.
      {{"......###.......", "......###.......", "......###.......", "......###......."}, 3},
  };
  for (const auto& c : cases) {
    Pict page;
    imgtest::fromArt(page.p, c.art);
    EXPECT_DOUBLE_EQ(meanStrokeWidth(page.get(), 100), c.width) << c.art[1];
  }
  Pict grey(8, 2, 8);
  EXPECT_EQ(meanStrokeWidth(grey.get(), 100), 0);
  EXPECT_EQ(meanStrokeWidth(nullptr, 100), 0);
}

// tallyStrokeWidths pixel by pixel: each black pixel's runs found by
// walking out from it.
StrokeTally plainStrokeTally(const CPICT_INFO& page, int solid) {
  const auto ink = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < page.width && y < page.height && imgtest::pixel(page, x, y) != 0;
  };
  StrokeTally tally;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!ink(x, y)) continue;
      int row = 1, column = 1;
      while (ink(x - row, y)) ++row;
      for (int k = 1; ink(x + k, y); ++k) ++row;
      for (int k = 1; ink(x, y - k); ++k) ++column;
      for (int k = 1; ink(x, y + k); ++k) ++column;
      const int shorter = std::min({row, column, 255});
      if (shorter > solid) continue;
      tally.sum += std::uint64_t(shorter);
      ++tally.counted;
      tally.thin += std::uint64_t(shorter <= kThinStrokePixels);
    }
  }
  return tally;
}

TEST(SwollenStrokes, StrokeWidthEqualsThePixelByPixelMeasure) {
  // Speckle of several densities, strokes and blocks around the limit, runs
  // past 255 pixels, at widths on and off the 64-pixel words; the padding
  // of each row past the last column is set, which must not count.
  const struct {
    const char* name;
    int width, height;
    std::function<std::uint32_t(int, int)> ink;
  } pages[] = {
      {"sparse speckle", 131, 40, [](int x, int y) { return imgtest::noise(x, y, 3) % 5 == 0 ? 1u : 0u; }},
      {"dense speckle", 64, 50, [](int x, int y) { return imgtest::noise(x, y, 7) % 5 != 0 ? 1u : 0u; }},
      {"blobs", 200, 90, [](int x, int y) { return imgtest::noise(x / 3, y / 4, 11) % 3 == 0 ? 1u : 0u; }},
      {"one column", 1, 70, [](int, int y) { return y % 9 < 6 ? 1u : 0u; }},
      {"all black", 65, 33, [](int, int) { return 1u; }},
      {"strokes and a block",
       150, 80,
       [](int x, int y) {
         if (x >= 90 && x < 140 && y >= 10 && y < 70) return 1u;  // 50 x 60 solid
         return (x % 11 < 3 && x < 80) || (y % 13 < 4 && x < 60) ? 1u : 0u;
       }},
      {"rows past 255", 300, 12, [](int x, int y) { return y % 3 != 0 || x % 100 == 0 ? 1u : 0u; }},
  };
  for (const auto& page : pages) {
    Pict picture;
    imgtest::make(picture.p, page.width, page.height, 1, page.ink);
    for (int y = 0; y < page.height; ++y) {
      for (int x = page.width; x < picture->bytesPerRow * 8; ++x) imgtest::setPixel(picture.p, x, y, 1);
    }
    for (const int solid : {1, 2, 3, 7, 20, 35, 300, 100000}) {
      SCOPED_TRACE(std::string(page.name) + ", solid " + std::to_string(solid));
      const StrokeTally fast = tallyStrokeWidths(picture.get(), solid), plain = plainStrokeTally(picture.p, solid);
      EXPECT_EQ(fast.sum, plain.sum);
      EXPECT_EQ(fast.counted, plain.counted);
      EXPECT_EQ(fast.thin, plain.thin);
    }
  }
}

TEST(SwollenStrokes, SolidAreasStayOutOfTheStrokeWidth) {
  // Thin strokes beside a solid block (a photograph): the block counts only
  // when the limit lets it in.
  Pict page;
  imgtest::make(page.p, 120, 60, 1, [](int x, int y) -> std::uint32_t {
    if (x >= 60 && x < 110 && y >= 5 && y < 55) return 1;  // 50 x 50 solid
    return (x % 10 < 2 && x < 50) ? 1 : 0;                 // stems 2 wide
  });
  EXPECT_DOUBLE_EQ(meanStrokeWidth(page.get(), 20), 2);
  EXPECT_GT(meanStrokeWidth(page.get(), 60), 20);
}

TEST(SwollenStrokes, OnlyPagesOfSwollenStrokesAreEroded) {
  // Glyph-sized boxes at 300 dpi whose working resolution says so (a
  // character of 44 pixels is 440 dpi): regular strokes of 4 pixels, bold of
  // 8 with a thin bar, black weights swollen to 16. A page whose character
  // size is unknown is left alone.
  const struct {
    const char* name;
    int side, stroke, bar, workResolution;
    bool swollen;
  } cases[] = {
      {"regular", 44, 4, 4, 440, false},
      {"regular with hairline bars", 44, 4, 1, 440, false},
      {"bold", 44, 8, 3, 440, false},
      {"swollen black", 44, 16, 6, 440, true},
      {"swollen black, no character size", 44, 16, 6, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    glyphPage(page, 6, c.side, c.stroke, c.bar);
    page->workResolution = static_cast<std::int16_t>(c.workResolution);
    const PageStrokes strokes = measurePageStrokes(page.get());
    if (c.workResolution > 0) {
      EXPECT_EQ(strokes.share >= kSwollenStrokeShare, c.swollen) << strokes.share;
    }
    const std::vector<std::string> before = imgtest::toArt(page.p);
    EXPECT_EQ(erodeSwollenPage(page.get()), c.swollen);
    EXPECT_EQ(imgtest::toArt(page.p) != before, c.swollen);
  }
}

// A page of `count` boxes in a row at 300 dpi like glyphs of a black Mincho
// printed sharp: two stems `stem` pixels wide down the sides of a box of
// side `side`, joined by `bars` horizontals `bar` pixels high.
void combPage(Pict& page, int count, int side, int stem, int bars, int bar) {
  const int gap = side / 3;
  const int margin = 10;
  imgtest::make(page.p, margin * 2 + count * (side + gap), margin * 2 + side, 1, [&](int x, int y) -> std::uint32_t {
    const int bx = (x - margin) % (side + gap), by = y - margin;
    if (x < margin || by < 0 || by >= side || bx >= side) return 0;
    if (bx < stem || bx >= side - stem) return 1;
    const int pitch = side / bars;  // each bar at the top of its share of the height
    return by % pitch < bar ? 1 : 0;
  });
}

TEST(SwollenStrokes, TheTallyCountsThinStrokes) {
  // Stems of 2, 3 and 5 pixels, 6 high: the first two are thin.
  Pict page;
  imgtest::fromArt(page.p, std::vector<std::string>(6, "##.###.#####."));
  const StrokeTally tally = tallyStrokeWidths(page.get(), 100);
  EXPECT_EQ(tally.counted, 60u);
  EXPECT_EQ(tally.thin, 30u);
  EXPECT_EQ(tally.sum, 6u * (4 + 9 + 25));
  EXPECT_EQ(tallyStrokeWidths(nullptr, 100).counted, 0u);
}

TEST(SwollenStrokes, SharpBlackPrintWithThinHorizontalsIsNotEroded) {
  // Characters of 40 pixels (400 dpi). Evenly swollen frames and sharp
  // black combs (stems 14 wide, horizontals of 3) measure about the same
  // stroke width; only the swollen print, whose thin strokes swelled too,
  // is eroded. Frames of 10 pixels are below the lower share; frames of 16
  // round larger boxes are swollen deep enough to lose two pixels.
  const struct {
    const char* name;
    bool comb;
    int side, stroke;
    int steps;
  } cases[] = {
      {"evenly swollen", false, 40, 12, 1},
      {"sharp black, thin horizontals", true, 40, 14, 0},
      {"below the lower share", false, 40, 10, 0},
      {"deeply swollen", false, 56, 16, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    if (c.comb) combPage(page, 6, c.side, c.stroke, 4, 3);
    else glyphPage(page, 6, c.side, c.stroke, c.stroke);
    page->workResolution = 400;
    const PageStrokes strokes = measurePageStrokes(page.get());
    EXPECT_EQ(swollenErosionSteps(strokes), c.steps) << strokes.share << " " << strokes.thinShare;
    EXPECT_EQ(erodeSwollenPage(page.get()), c.steps > 0);
    // Each step takes a pixel off both edges of every stroke.
    EXPECT_NEAR(measurePageStrokes(page.get()).pixels, strokes.pixels - 2 * c.steps, 0.5);
  }
}

TEST(SwollenStrokes, ErosionStepsFollowStrokeShareAndThinInk) {
  const struct {
    PageStrokes strokes;
    int steps;
  } cases[] = {
      {{12, 0.30, 0.01}, 1},   // evenly swollen
      {{12, 0.30, 0.06}, 0},   // as wide, with thin strokes left
      {{12, 0.26, 0.00}, 0},   // bold print
      {{12, 0.33, 0.07}, 1},   // swollen far enough to bear some thin strokes
      {{12, 0.33, 0.09}, 0},   // sharp black Mincho
      {{15, 0.40, 0.01}, 2},   // deeply swollen
      {{15, 0.40, 0.03}, 1},
      {{6, 0.40, 0.00}, 0},    // too few pixels to lose two
  };
  for (const auto& c : cases) {
    EXPECT_EQ(swollenErosionSteps(c.strokes), c.steps)
        << c.strokes.pixels << " " << c.strokes.share << " " << c.strokes.thinShare;
  }
}

TEST(SwollenStrokes, WidenedStrokesAreMeasuredAsThePrintCame) {
  // A page whose strokes were widened by a pixel on purpose (doubled rows)
  // counts a pixel narrower: print a weight heavier, widened to just over
  // the swollen share, is left alone; print swollen far beyond it is eroded.
  const struct {
    PageStrokes strokes;
    double widened;
    int steps;
  } cases[] = {
      {{8, 0.32, 0.06}, 0, 1},
      {{8, 0.32, 0.06}, 1, 0},    // 7 pixels, 0.28 of the character size
      {{17.7, 0.51, 0.02}, 1, 1},
      {{15, 0.40, 0.01}, 1, 2},   // 14 pixels, 0.37: still deeply swollen
      {{7.5, 0.40, 0.00}, 1, 0},  // too few pixels as the print came
  };
  for (const auto& c : cases) {
    const PageStrokes before = strokesBeforeWidening(c.strokes, c.widened);
    EXPECT_DOUBLE_EQ(before.pixels, c.strokes.pixels - c.widened);
    EXPECT_EQ(swollenErosionSteps(before), c.steps) << c.strokes.pixels << " " << c.widened;
  }
  // Frames 11 pixels wide round boxes of 40 (400 dpi) are evenly swollen;
  // measured as widened from 10 they are not.
  for (const double widened : {0.0, 1.0}) {
    Pict page;
    glyphPage(page, 6, 40, 11, 11);
    page->workResolution = 400;
    const std::vector<std::string> before = imgtest::toArt(page.p);
    EXPECT_EQ(erodeSwollenPage(page.get(), widened), widened == 0);
    EXPECT_EQ(imgtest::toArt(page.p) != before, widened == 0);
  }
}

TEST(SwollenStrokes, StrokesTooThinToLoseTwoPixelsStay) {
  // Stems 5 pixels wide, a third of a 15-pixel character: swollen for their
  // size, but one pixel off each side would leave three.
  Pict page;
  imgtest::make(page.p, 200, 60, 1, [](int x, int y) -> std::uint32_t { return y > 5 && y < 50 && x % 12 < 5; });
  page->workResolution = 150;
  const PageStrokes strokes = measurePageStrokes(page.get());
  EXPECT_DOUBLE_EQ(strokes.pixels, 5);
  EXPECT_GE(strokes.share, kSwollenStrokeShare);
  EXPECT_FALSE(erodeSwollenPage(page.get()));
}

TEST(SwollenStrokes, TheMeasureScalesWithResolution) {
  // The same print scanned at 200 and at 400 dpi measures alike.
  Pict low, high;
  glyphPage(low, 4, 30, 11, 4);
  glyphPage(high, 4, 60, 22, 8);
  low->xResolution = 200;
  low->workResolution = 300;
  high->xResolution = 400;
  high->workResolution = 600;
  EXPECT_NEAR(measurePageStrokes(low.get()).share, measurePageStrokes(high.get()).share, 0.02);
  EXPECT_GE(measurePageStrokes(high.get()).share, kSwollenStrokeShare);
}

TEST(SwollenStrokes, ErosionTakesOnePixelOffThickStrokesAndKeepsThinOnes) {
  const struct {
    const char* name;
    std::vector<std::string> before, after;
  } cases[] = {
      {"a block loses its edge",
       {"......", ".####.", ".####.", ".####.", ".####.", "......"},
       {"......", "......", "..##..", "..##..", "......", "......"}},
      {"a hairline beside a stem stays",
       {"#####..........", "#####.#########", "#####..........", "#####.........."},
       {"...............", ".###..#########", ".###...........", "..............."}},
      {"a stroke of three keeps its middle",
       {"..........", "##########", "##########", "##########", ".........."},
       {"..........", "..........", ".########.", "..........", ".........."}},
      {"a counter closed to one pixel opens",
       {"#########", "#########", "#########", "#########", "####.####", "#########", "#########", "#########",
        "#########"},
       {".........", ".#######.", ".#######.", ".##...##.", ".##...##.", ".##...##.", ".#######.", ".#######.",
        "........."}},
      // A stroke two pixels thin in one direction keeps its pixels there.
      {"a slit beside a thin bar stays as it is",
       {"#########", "#########", "####.####", "#########", "#########"},
       {"....#....", ".##.#.##.", ".##...##.", ".##.#.##.", "....#...."}},
      // Across a byte boundary and up to the picture's last column.
      {"byte boundaries",
       {"....########...#####", "....########...#####", "....########...#####", "....########...#####"},
       {"....................", ".....######.....###.", ".....######.....###.", "...................."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    imgtest::fromArt(page.p, c.before);
    erodeThickStrokes(page.get());
    EXPECT_EQ(imgtest::toArt(page.p), c.after);
  }
  Pict grey(8, 2, 8);
  EXPECT_EQ(erodeThickStrokes(grey.get()), 0);
  EXPECT_EQ(erodeThickStrokes(nullptr), 0);
}

}  // namespace
