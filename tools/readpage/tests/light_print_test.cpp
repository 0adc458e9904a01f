#include "tools/readpage/light_print.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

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

Bitmap glyphPage(Print print, int dpi) {
  constexpr int kEm = 44, kCells = 20, kLines = 12;
  Bitmap page(kCells * kEm + 5, kLines * kEm, dpi);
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

// The measure counted pixel by pixel: ink over the runs that start at a
// black pixel with a white left (resp. upper) neighbour, and the share of
// ink with no black neighbour.
StrokeMeasure strokesByPixel(const Bitmap& page, int width, int height) {
  long ink = 0, runs = 0, lone = 0;
  const auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && page.black(x, y); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!at(x, y)) continue;
      ++ink;
      runs += !at(x - 1, y) + !at(x, y - 1);
      lone += !at(x - 1, y) && !at(x + 1, y) && !at(x, y - 1) && !at(x, y + 1);
    }
  }
  StrokeMeasure m;
  m.width = static_cast<double>(ink) / static_cast<double>(runs);
  m.loneShare = static_cast<double>(lone) / static_cast<double>(ink);
  return m;
}

TEST(LightPrint, MeasureCountsEveryPixelAtEveryBitPhase) {
  // Widths ending at every bit of a 64-bit word, runs crossing byte and
  // word boundaries, lone dots on the borders, and padding bits set that
  // must not count.
  constexpr int kHeight = 40;
  for (int phase = 0; phase < 64; ++phase) {
    const int width = 192 + phase;
    Bitmap page(width, kHeight, 300);
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(phase);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        if ((seed >> 24) < 150) page.set(x, y);
      }
      for (int x = width; x < page.record().bytesPerRow * 8; ++x) {
        page.byte(y, x / 8) |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    const StrokeMeasure want = strokesByPixel(page, width, kHeight);
    const StrokeMeasure got = measureStrokes(page.record());
    EXPECT_EQ(got.width, want.width) << "width " << width;
    EXPECT_EQ(got.loneShare, want.loneShare) << "width " << width;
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
    EXPECT_FALSE(isBrokenPrint(grown, 0)) << c.what;
  }
  // The band between dust and whole strokes, at the page's resolution.
  const struct {
    double width;
    int dpi;
    bool broken;
  } widths[] = {{0, 300, false},   {1.5, 300, false}, {kDustGrownWidth, 300, true}, {2.2, 300, true},
                {2.6, 300, false}, {2.6, 400, true},  {2.2, 200, false}};
  for (const auto& w : widths) {
    EXPECT_EQ(isBrokenPrint(StrokeMeasure{w.width, 0}, w.dpi), w.broken) << w.width << " at " << w.dpi << " dpi";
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

}  // namespace
}  // namespace quvel::readpage
