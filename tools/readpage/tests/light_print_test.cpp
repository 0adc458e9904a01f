#include "tools/readpage/light_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/readpage/speckled_paper.h"
#include "tools/readpage/tests/one_bit_picture.h"

namespace quvel::readpage {
namespace {

using fixtures::Bitmap;

// Rows of glyph-like cells 44 pixels wide (10.5 pt at 300 dpi): two stems
// and three horizontal strokes `stroke` pixels thick. Light print keeps
// the stems one pixel wide and breaks each horizontal stroke into dashes
// two pixels long; Dotted breaks the stems too, into dashes six pixels
// long three apart; Thin draws every stroke whole and one pixel wide;
// Dither scatters lone dots instead of drawing strokes.
enum class Print { Whole, Light, Dotted, Thin, Dither };

constexpr int kEm = 44, kCells = 20, kLines = 12;

// `blankLines` lines of blank paper follow the print.
Bitmap glyphPage(Print print, int dpi, int blankLines = 0) {
  Bitmap page(kCells * kEm + 5, (kLines + blankLines) * kEm, dpi);
  const int stroke = print == Print::Whole ? 3 : 1;
  for (int line = 0; line < kLines; ++line) {
    for (int c = 0; c < kCells; ++c) {
      const int x0 = c * kEm + 4, y0 = line * kEm + 4;
      for (int y = 0; y < kEm - 8; ++y) {
        for (int x = 0; x < kEm - 8; ++x) {
          if (print == Print::Dither) {
            if (x % 3 == 0 && y % 3 == 0) page.set(x0 + x, y0 + y);
            continue;
          }
          const bool stem = ((x >= 6 && x < 6 + stroke) || (x >= 28 && x < 28 + stroke)) &&
                            (print != Print::Dotted || y % 9 < 6);
          const bool wholeBar = print == Print::Whole || print == Print::Thin;
          const bool bar = (y % 12) < stroke && (wholeBar || (print == Print::Dotted ? x % 9 < 6 : x % 4 < 2));
          if (stem || bar) page.set(x0 + x, y0 + y);
        }
      }
    }
  }
  return page;
}

TEST(LightPrint, OnlyThinBrokenStrokesArePicked) {
  struct Case {
    const char* what;
    Print print;
    int dpi;
    bool light;
  };
  const Case cases[] = {
      {"whole strokes at 300 dpi", Print::Whole, 300, false},
      {"light print at 300 dpi", Print::Light, 300, true},
      {"whole strokes at 200 dpi", Print::Whole, 200, false},
      {"light print at 400 dpi", Print::Light, 400, true},
      {"print broken into dashes", Print::Dotted, 300, true},
      {"a dithered picture", Print::Dither, 300, false},
  };
  for (const Case& c : cases) {
    Bitmap page = glyphPage(c.print, c.dpi);
    const StrokeMeasure m = measureStrokes(page.record());
    EXPECT_GT(m.width, 0) << c.what;
    EXPECT_EQ(isLightPrint(m, c.dpi), c.light) << c.what << ": width " << m.width << ", lone " << m.loneShare;
  }
}

TEST(LightPrint, PrintOnSpeckledPaperIsMeasuredOnceItsSpecksAreCleared) {
  // Specks two pixels long 16 pixels apart along rows 24 apart (too far for
  // the dots of a colon) in four blank lines below the print: the first
  // `specks` of them (440 in all, about 64 per square inch of the page at
  // 300 dpi). Measured with them, thin print is no light print; with them
  // cleared, thin print is and whole print is not.
  struct Case {
    const char* what;
    Print print;
    int specks;
    int dpi;
    bool light;
    bool lightCleared;
  };
  const Case cases[] = {
      {"light print, a few specks apart", Print::Light, 10, 300, true, true},
      {"light print on speckled paper", Print::Light, 440, 300, false, true},
      {"light print on speckled paper at 400 dpi", Print::Light, 440, 400, false, false},
      {"light print on speckled paper at 200 dpi", Print::Light, 440, 200, false, false},
      {"print broken into dashes on speckled paper", Print::Dotted, 440, 300, false, true},
      {"whole print on speckled paper", Print::Whole, 440, 300, false, false},
  };
  for (const Case& c : cases) {
    Bitmap page = glyphPage(c.print, c.dpi, 4);
    int placed = 0;
    for (int y = kLines * kEm + 5; y < (kLines + 4) * kEm && placed < c.specks; y += 24) {
      for (int x = 5; x + 1 < page.record().width && placed < c.specks; x += 16, ++placed) {
        page.set(x, y);
        page.set(x + 1, y);
      }
    }
    ASSERT_EQ(placed, c.specks) << c.what;
    const StrokeMeasure m = measureStrokes(page.record());
    const double pixels = double(page.record().width) * page.record().height;
    EXPECT_DOUBLE_EQ(m.isolatedSpecks, placed * 1e6 / pixels) << c.what;
    EXPECT_EQ(isLightPrint(m, c.dpi), c.light) << c.what << ": width " << m.width << ", specks " << m.isolatedSpecks;
    EXPECT_EQ(clearIsolatedSpecks(page.record()), placed) << c.what;
    const StrokeMeasure cleared = measureStrokes(page.record());
    EXPECT_EQ(isSpeckledLightPrint(cleared, c.dpi), c.lightCleared) << c.what << ": cleared width " << cleared.width;
  }
  EXPECT_FALSE(isSpeckledLightPrint(StrokeMeasure{}, 300));
}

// Inked cells of kSpeckCellSide pixels square whose eight neighbouring
// cells hold no ink, counted cell by cell.
long isolatedCellsByPixel(const Bitmap& page, int width, int height) {
  const int side = kSpeckCellSide;
  const int cols = (width + side - 1) / side, rows = (height + side - 1) / side;
  const auto inked = [&](int cx, int cy) {
    if (cx < 0 || cy < 0 || cx >= cols || cy >= rows) return false;
    for (int y = cy * side; y < std::min(height, (cy + 1) * side); ++y)
      for (int x = cx * side; x < std::min(width, (cx + 1) * side); ++x)
        if (page.black(x, y)) return true;
    return false;
  };
  long count = 0;
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols; ++cx) {
      if (!inked(cx, cy)) continue;
      bool apart = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) apart = apart && ((dx == 0 && dy == 0) || !inked(cx + dx, cy + dy));
      count += apart;
    }
  }
  return count;
}

// A page of 300 dpi with each pixel black at a chance of `inkOf256` in 256
// (a fixed sequence from `seed`), and every padding bit past its width set.
Bitmap randomDots(int width, int height, std::uint32_t seed, std::uint32_t inkOf256) {
  Bitmap page(width, height, 300);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      if ((seed >> 24) < inkOf256) page.set(x, y);
    }
    for (int x = width; x < page.record().bytesPerRow * 8; ++x) {
      page.byte(y, x / 8) |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return page;
}

// The measure counted pixel by pixel: ink over the runs that start at a
// black pixel with a white left (resp. upper) neighbour, the share of ink
// with no black neighbour, and of those with no black corner either.
StrokeMeasure strokesByPixel(const Bitmap& page, int width, int height) {
  long ink = 0, runs = 0, rowRuns = 0, lone = 0, isolated = 0;
  const auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && page.black(x, y); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!at(x, y)) continue;
      ++ink;
      runs += !at(x - 1, y) + !at(x, y - 1);
      rowRuns += !at(x - 1, y);
      if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) continue;
      ++lone;
      isolated += !at(x - 1, y - 1) && !at(x + 1, y - 1) && !at(x - 1, y + 1) && !at(x + 1, y + 1);
    }
  }
  StrokeMeasure m;
  m.width = static_cast<double>(ink) / static_cast<double>(runs);
  m.loneShare = static_cast<double>(lone) / static_cast<double>(ink);
  m.isolatedShare = static_cast<double>(isolated) / static_cast<double>(ink);
  m.rowRun = static_cast<double>(ink) / static_cast<double>(rowRuns);
  m.columnRun = static_cast<double>(ink) / static_cast<double>(runs - rowRuns);
  return m;
}

TEST(LightPrint, MeasureCountsEveryPixelAtEveryBitPhase) {
  // Widths ending at every bit of a 64-bit word, runs crossing byte and
  // word boundaries, lone dots on the borders, and padding bits set that
  // must not count.
  constexpr int kHeight = 40;
  for (int phase = 0; phase < 64; ++phase) {
    const int width = 192 + phase;
    Bitmap page = randomDots(width, kHeight, 12345u + static_cast<std::uint32_t>(phase), 150);
    const StrokeMeasure want = strokesByPixel(page, width, kHeight);
    const StrokeMeasure got = measureStrokes(page.record());
    EXPECT_EQ(got.width, want.width) << "width " << width;
    EXPECT_EQ(got.loneShare, want.loneShare) << "width " << width;
    EXPECT_EQ(got.isolatedShare, want.isolatedShare) << "width " << width;
    EXPECT_EQ(got.rowRun, want.rowRun) << "width " << width;
    EXPECT_EQ(got.columnRun, want.columnRun) << "width " << width;
  }
}

// A page's measures and whether isLightPrint takes them for light print.
struct LightPrintCase {
  const char* what;
  StrokeMeasure strokes;
  int dpi;
  bool light;
};

TEST(LightPrint, MinchoWhoseHairlinesBrokeIsLightPrintAt300Dpi) {
  // Strokes wider than light print's that leave lone pixels touching ink
  // corner to corner (the steps of broken hairlines), against specks, a
  // halftone's dots and whole print of the same width.
  const LightPrintCase cases[] = {
      {"broken hairlines", {1.7, 0.009, 0.001}, 300, true},
      {"broken hairlines at 250 dpi", {1.7 * 250 / 300, 0.009, 0.001}, 250, true},
      {"too few steps", {1.7, 0.0045, 0.001}, 300, false},
      {"speckled", {1.7, 0.011, 0.0096}, 300, false},
      {"a halftone", {1.7, 0.084, 0.0015}, 300, false},
      {"whole print", {1.77, 0.0006, 0.0002}, 300, false},
      {"wider strokes", {kHairlineStrokeWidth, 0.009, 0.001}, 300, false},
      {"at 200 dpi", {1.7 * 200 / 300, 0.009, 0.001}, 200, false},
      {"at 400 dpi", {1.7 * 400 / 300, 0.009, 0.001}, 400, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isLightPrint(c.strokes, c.dpi), c.light) << c.what;
}

TEST(LightPrint, BoldPrintThatLostItsHairlinesIsLightPrintAt300Dpi) {
  // Stems 2.2 to 2.6 wide whose runs down columns outgrow those along rows,
  // against whole print of that width, wider print, ragged and speckled
  // pages and other resolutions.
  const auto strokes = [](double width, double rowRun, double columnRun, double lone = 0.002, double specks = 2) {
    StrokeMeasure m;
    m.width = width, m.loneShare = lone, m.isolatedShare = 0, m.isolatedSpecks = specks;
    m.rowRun = rowRun, m.columnRun = columnRun;
    return m;
  };
  const LightPrintCase cases[] = {
      {"bold serif, hairlines gone", strokes(2.39, 4.43, 5.18), 300, true},
      {"emboldened serif", strokes(2.27, 4.03, 5.21), 300, true},
      {"at 250 dpi", strokes(2.27 * 250 / 300, 4.03, 5.21), 250, true},
      {"whole print", strokes(2.39, 5.0, 4.6), 300, false},
      {"ratio just short", strokes(2.39, 4.5, 4.5 * kBareStemRunRatio - 0.01), 300, false},
      {"wider whole print", strokes(kBareStemStrokeWidth, 4.0, 6.0), 300, false},
      {"ragged", strokes(2.39, 4.43, 5.18, 0.04), 300, false},
      {"speckled paper", strokes(2.39, 4.43, 5.18, 0.002, 200), 300, false},
      {"no runs measured", strokes(2.39, 0, 0), 300, false},
      {"at 200 dpi", strokes(2.39 * 200 / 300, 4.43, 5.18), 200, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isLightPrint(c.strokes, c.dpi), c.light) << c.what;
}

TEST(LightPrint, IsolatedSpecksCountedAtEveryBitPhase) {
  // Sparse dots, so that some cells stand apart and others touch, on
  // widths and heights ending at every pixel of a cell and every bit of a
  // word, with padding bits set that must not count.
  for (int phase = 0; phase < 64; ++phase) {
    const int width = 192 + phase, height = 120 + phase % 4;
    Bitmap page = randomDots(width, height, 777u + static_cast<std::uint32_t>(phase), 3);
    // Enough ink to be measured: a solid block in the top left corner.
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 64; ++x) page.set(x, y);
    const long want = isolatedCellsByPixel(page, width, height);
    ASSERT_GT(want, 0) << "width " << width;
    const StrokeMeasure got = measureStrokes(page.record());
    EXPECT_DOUBLE_EQ(got.isolatedSpecks, want * 1e6 / (double(width) * height)) << "width " << width;
  }
}

TEST(LightPrint, OnlyPrintStillThinOnceGrownIsBroken) {
  // Whole strokes one pixel wide grow into strokes three wide; dashes
  // three pixels apart stay apart, as small blobs that still measure thin.
  struct Case {
    const char* what;
    Print print;
    bool broken;
  };
  const Case cases[] = {
      {"thin whole print", Print::Thin, false},
      {"print broken into dashes", Print::Dotted, true},
  };
  for (const Case& c : cases) {
    Bitmap page = glyphPage(c.print, 300);
    ASSERT_TRUE(isLightPrint(measureStrokes(page.record()), 300)) << c.what;
    ASSERT_TRUE(thickenStrokes(page.record()));
    const StrokeMeasure grown = measureStrokes(page.record());
    EXPECT_EQ(isBrokenPrint(grown, 300), c.broken) << c.what << ": grown width " << grown.width;
    EXPECT_EQ(isWholeOnceGrown(grown, 300), !c.broken) << c.what << ": grown width " << grown.width;
    EXPECT_FALSE(isBrokenPrint(grown, 0)) << c.what;
    EXPECT_FALSE(isWholeOnceGrown(grown, 0)) << c.what;
  }
  // The bands of dust, broken and whole strokes, at the page's resolution.
  const struct {
    double width;
    int dpi;
    bool broken;
    bool whole;
  } widths[] = {{0, 300, false, false},   {1.5, 300, false, false}, {kDustGrownWidth, 300, true, false},
                {2.2, 300, true, false},  {kBrokenGrownWidth, 300, false, true},
                {2.6, 300, false, true},  {2.6, 400, true, false},  {2.2, 200, false, true}};
  for (const auto& w : widths) {
    EXPECT_EQ(isBrokenPrint(StrokeMeasure{w.width, 0}, w.dpi), w.broken) << w.width << " at " << w.dpi << " dpi";
    EXPECT_EQ(isWholeOnceGrown(StrokeMeasure{w.width, 0}, w.dpi), w.whole) << w.width << " at " << w.dpi << " dpi";
  }
}

TEST(LightPrint, OnlyBrokenPrintOfAbout300DpiReadsWithTheLightSet) {
  const struct {
    const char* what;
    LightGrowth grown;
    int dpi;
    bool light;
  } cases[] = {
      {"broken print grown twice", {2, 0.02}, 300, true},
      {"a light face broken into dots", {2, 0.05}, 300, true},
      {"grown once", {1, 0.02}, 300, false},
      {"no light print", {0, 0}, 300, false},
      {"speckled", {2, kLightSetMaxLoneShare}, 300, false},
      {"at 250 dpi", {2, 0.02}, 250, true},
      {"at 400 dpi", {2, 0.02}, 400, false},
      {"at 200 dpi", {2, 0.02}, 200, false},
  };
  for (const auto& c : cases) EXPECT_EQ(readsWithLightSet(c.grown, c.dpi), c.light) << c.what;
}

TEST(LightPrint, PicturesThatSayNothingAreNeverPicked) {
  Bitmap page = glyphPage(Print::Light, 300);
  CPICT_INFO grey = page.record();
  grey.bitsPerPixel = 8;
  CPICT_INFO empty;
  Bitmap blank(200, 200, 300);
  blank.set(10, 10);
  for (const CPICT_INFO* p : {&grey, &empty, &blank.record()}) {
    const StrokeMeasure m = measureStrokes(*p);
    EXPECT_EQ(m.width, 0);
    EXPECT_FALSE(isLightPrint(m, 300));
  }
  EXPECT_FALSE(isLightPrint(measureStrokes(page.record()), 0));
}

TEST(LightPrint, ThickeningGrowsEachPixelIntoItsFourNeighbours) {
  // A width that ends inside a byte, pixels on every border and beside a
  // byte boundary, and padding bits that must keep their value.
  constexpr int kWidth = 21, kHeight = 6;
  Bitmap page(kWidth, kHeight, 300);
  const int dots[][2] = {{0, 0}, {7, 2}, {8, 4}, {20, 5}, {12, 0}};
  for (const auto& d : dots) page.set(d[0], d[1]);
  page.byte(3, 3) = 0x55;  // padding past pixel 23 of a row
  ASSERT_TRUE(thickenStrokes(page.record()));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool want = false;
      for (const auto& d : dots) want = want || (std::abs(d[0] - x) + std::abs(d[1] - y) <= 1);
      EXPECT_EQ(page.black(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(page.byte(3, 3), 0x55);
  EXPECT_EQ(page.byte(5, 2) & 0x07, 0);  // pixels 21..23 of the last row stay white
}

// A wide page of scattered ink, whose inner bytes the thickening takes many
// at a time, grows as the pixel-by-pixel rule says, its last byte's padding
// bits kept.
TEST(LightPrint, ThickeningAWideRowMatchesThePixelRule) {
  constexpr int kWidth = 203, kHeight = 9;
  Bitmap page(kWidth, kHeight, 300);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if ((x * 7 + y * 13 + x * y) % 11 == 0) page.set(x, y);
    }
  }
  for (int y = 0; y < kHeight; ++y) page.byte(y, kWidth / 8) |= 0x01;  // padding past pixel 207
  Bitmap before = page;
  ASSERT_TRUE(thickenStrokes(page.record()));
  const auto inkAt = [&](int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight && before.black(x, y); };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool want = inkAt(x, y) || inkAt(x - 1, y) || inkAt(x + 1, y) || inkAt(x, y - 1) || inkAt(x, y + 1);
      EXPECT_EQ(page.black(x, y), want) << x << "," << y;
    }
    EXPECT_EQ(page.byte(y, kWidth / 8) & 0x1F, 0x01) << y;
  }
}

// Pieces of ink counted pixel by pixel: a flood over the eight neighbours
// of each black pixel not yet reached.
long piecesByPixel(const Bitmap& page, int width, int height, long& ink) {
  std::vector<char> seen(static_cast<std::size_t>(width) * height, 0);
  const auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && page.black(x, y); };
  long pieces = 0;
  ink = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!at(x, y)) continue;
      ++ink;
      if (seen[static_cast<std::size_t>(y) * width + x]) continue;
      ++pieces;
      seen[static_cast<std::size_t>(y) * width + x] = 1;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (!at(nx, ny) || seen[static_cast<std::size_t>(ny) * width + nx]) continue;
            seen[static_cast<std::size_t>(ny) * width + nx] = 1;
            stack.push_back({nx, ny});
          }
        }
      }
    }
  }
  return pieces;
}

// The pieces the runs join equal those a flood over the pixels finds, on
// random dots of every density (pieces touching at a corner, runs at the
// rows' ends, padding bits set past the width), at 300 dpi.
TEST(LightPrint, PiecesPerInkEqualAFloodOverThePixels) {
  for (const int width : {64, 77, 130}) {
    for (const std::uint32_t density : {8u, 60u, 128u, 200u}) {
      Bitmap page = randomDots(width, 40, 99u + density, density);
      long ink = 0;
      const long pieces = piecesByPixel(page, width, 40, ink);
      ASSERT_GT(ink, 0);
      EXPECT_DOUBLE_EQ(piecesPerThousandInk(page.record()), 1000.0 * double(pieces) / double(ink))
          << width << " wide, " << density << " in 256";
    }
  }
}

// Whole strokes hold together in fewer pieces per ink than light print
// broken into dashes; the same picture said to be of twice the resolution
// counts four times as many (a character of it has a quarter of the ink);
// nothing to count gives 0.
TEST(LightPrint, PiecesPerInkPartWholeFromBrokenPrint) {
  Bitmap whole = glyphPage(Print::Whole, 300), light = glyphPage(Print::Light, 300);
  const double wholePieces = piecesPerThousandInk(whole.record());
  EXPECT_GT(wholePieces, 0);
  EXPECT_GT(piecesPerThousandInk(light.record()), 2 * wholePieces);
  whole.record().xResolution = 600;
  EXPECT_DOUBLE_EQ(piecesPerThousandInk(whole.record()), 4 * wholePieces);
  whole.record().xResolution = 0;
  EXPECT_EQ(piecesPerThousandInk(whole.record()), 0);
  Bitmap blank(100, 20, 300);
  EXPECT_EQ(piecesPerThousandInk(blank.record()), 0);
  Bitmap grey = glyphPage(Print::Whole, 300);
  grey.record().bitsPerPixel = 8;
  EXPECT_EQ(piecesPerThousandInk(grey.record()), 0);
}

}  // namespace
}  // namespace quvel::readpage
