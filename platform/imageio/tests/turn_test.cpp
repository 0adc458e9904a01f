#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

namespace {

std::uint32_t valueFor(int bits, int x, int y) {
  const std::uint32_t n = noise(x, y, 7);
  return bits == 1 ? n & 1 : bits == 4 ? n & 15 : bits == 8 ? n & 255 : n & 0xFFFFFF;
}

}  // namespace

TEST(QuarterTurn, EveryDepthAndAwkwardSizeMatchesTheMapping) {
  // Sizes that are not multiples of 8 exercise the bit-block edges.
  const int sizes[][2] = {{1, 1}, {13, 5}, {8, 8}, {17, 33}, {40, 3}};
  for (int bits : {1, 4, 8, 24}) {
    for (const auto& s : sizes) {
      const int w = s[0], h = s[1];
      for (int angle : {90, 180, 270}) {
        Pict p;
        make(p.p, w, h, bits, [&](int x, int y) { return valueFor(bits, x, y); });
        ASSERT_EQ(MIMakeRotatedImage(p.get(), angle), kImgOk);
        const bool swap = angle != 180;
        ASSERT_EQ(p->width, swap ? h : w);
        ASSERT_EQ(p->height, swap ? w : h);
        ASSERT_EQ(p->bytesPerRow, CalculateCje(p->width, bits));
        for (int v = 0; v < p->height; ++v) {
          for (int u = 0; u < p->width; ++u) {
            // Counter-clockwise: output (u, v) comes from ...
            const int x = angle == 90 ? w - 1 - v : angle == 180 ? w - 1 - u : v;
            const int y = angle == 90 ? u : angle == 180 ? h - 1 - v : h - 1 - u;
            ASSERT_EQ(pixel(p.p, u, v), valueFor(bits, x, y)) << bits << " bits " << w << "x" << h << " @" << angle;
          }
        }
        if (bits == 1) {
          // Padding bits past the width stay white.
          for (int v = 0; v < p->height; ++v) {
            for (int u = p->width; u < p->bytesPerRow * 8; ++u) ASSERT_EQ(pixel(p.p, u, v), 0u);
          }
        }
      }
    }
  }
}

TEST(QuarterTurn, ClockwiseNamesAgreeWithCounterClockwiseAngles) {
  Pict a, b;
  fromArt(a.p, {"##.", "..#"});
  fromArt(b.p, {"##.", "..#"});
  ASSERT_EQ(Make90DegreeRotatedImage(a.get()), 1);  // clockwise
  EXPECT_EQ(toArt(a.p), (std::vector<std::string>{".#", ".#", "#."}));
  ASSERT_EQ(MIMakeRotatedImage(b.get(), 270), kImgOk);
  EXPECT_TRUE(samePixels(a.p, b.p));
  ASSERT_EQ(Make270DegreeRotatedImage(a.get()), 1);
  ASSERT_EQ(Make180DegreeRotatedImage(a.get()), 1);
  EXPECT_EQ(toArt(a.p), (std::vector<std::string>{"#..", ".##"}));
  EXPECT_EQ(MIMakeRotatedImage(a.get(), 45), kImgInvalid);
  EXPECT_EQ(MIMakeRotatedImage(a.get(), -90), kImgOk);
  Pict empty;
  EXPECT_EQ(Make90DegreeRotatedImage(empty.get()), 0);
}

TEST(QuarterTurn, ResolutionsFollowTheAxes) {
  Pict p;
  make(p.p, 4, 2, 8, [](int, int) { return 0; });
  p->xResolution = 200;
  p->yResolution = 100;
  ASSERT_EQ(Make90DegreeRotatedImage(p.get()), 1);
  EXPECT_EQ(p->xResolution, 100);
  EXPECT_EQ(p->yResolution, 200);
}

TEST(Rotation, PositiveAngleLevelsALineDescendingToTheRight) {
  // A line from (10, 40) sloping down by tan 5 degrees.
  const double t = std::tan(5 * 3.14159265358979 / 180);
  for (int bits : {1, 8}) {
    Pict p, out;
    make(p.p, 200, 100, bits, [&](int x, int y) {
      const bool ink = x >= 10 && x < 190 && std::abs(y - (40 + (x - 10) * t)) < 1.0;
      return bits == 1 ? (ink ? 1u : 0u) : (ink ? 0u : 255u);
    });
    ASSERT_EQ(MIExtendRotation(p.get(), out.get(), 5.0, 1), kImgOk);
    // Every ink column of the output lies within a band of 3 rows.
    int top = 1 << 30, bottom = -1;
    for (int y = 0; y < out->height; ++y) {
      for (int x = 0; x < out->width; ++x) {
        const bool ink = bits == 1 ? pixel(out.p, x, y) == 1 : pixel(out.p, x, y) < 128;
        if (ink) top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(bottom, 0);
    EXPECT_LE(bottom - top, 3) << bits;
  }
}

TEST(Rotation, CanvasGeometryHoldsTheTurnedPage) {
  Pict p, out;
  make(p.p, 100, 60, 1, [](int, int) { return 1u; });
  ASSERT_EQ(MIExtendRotation(p.get(), out.get(), 0.0, 1), kImgOk);
  EXPECT_EQ(out->width, 128);  // 16 bytes of row bits, already a multiple of 4
  EXPECT_EQ(out->height, 60);
  ASSERT_EQ(MIExtendRotation(p.get(), out.get(), 90.0, 1), kImgOk);
  EXPECT_EQ(out->width, 64);    // 60 rows: 8 bytes
  EXPECT_EQ(out->height, 128);  // the padded width, 16 bytes of bits
  // Angle 0 keeps the picture where it was: the centres are both at 64.
  ASSERT_EQ(MIExtendRotation(p.get(), out.get(), 0.0, 1), kImgOk);
  EXPECT_EQ(pixel(out.p, 0, 30), 1u);
  EXPECT_EQ(pixel(out.p, 99, 30), 1u);
  EXPECT_EQ(pixel(out.p, 100, 30), 0u);

  // Grey pictures of the same page get the same geometry.
  Pict g, gout;
  make(g.p, 100, 60, 8, [](int, int) { return 0u; });
  ASSERT_EQ(MIExtendRotation(g.get(), gout.get(), 3.0, 1), kImgOk);
  ASSERT_EQ(MIExtendRotation(p.get(), out.get(), 3.0, 1), kImgOk);
  EXPECT_EQ(gout->width, out->width);
  EXPECT_EQ(gout->height, out->height);
  // Without the canvas the size stays and the corners fill with white.
  ASSERT_EQ(MIExtendRotation(g.get(), gout.get(), 10.0, 0), kImgOk);
  EXPECT_EQ(gout->width, 100);
  EXPECT_EQ(pixel(gout.p, 0, 0), 255u);
  EXPECT_EQ(pixel(gout.p, 50, 30), 0u);
}

TEST(Rotation, RegionTurnsInPlaceAndLeavesTheRestAlone) {
  Pict p;
  make(p.p, 40, 20, 24, [](int x, int) { return x < 20 ? 0x000000u : 0x808080u; });
  const quvel::Rect right{20, 0, 39, 19};
  ASSERT_EQ(MISimpleRotationByRegion(p.get(), &right, 30.0), kImgOk);
  EXPECT_EQ(pixel(p.p, 5, 5), 0u);            // left half untouched
  EXPECT_EQ(pixel(p.p, 30, 10), 0x808080u);   // centre of the turned region
  EXPECT_EQ(pixel(p.p, 20, 0), 0xFFFFFFu);    // uncovered corner
  const quvel::Rect left{0, 0, 19, 19};
  ASSERT_EQ(MIExtendSkewHalf(p.get(), 0.0, 0.0, &left, &right), kImgOk);
  EXPECT_EQ(pixel(p.p, 5, 5), 0u);
}

TEST(Skew, MeasuresAndCorrectsTheSkewOfTextLines) {
  for (double skew : {-2.5, 1.2, 4.0}) {
    const double t = std::tan(skew * 3.14159265358979 / 180);
    Pict page, fixed;
    // Lines of "words": dashes of ink along rows 30 px apart.
    make(page.p, 600, 400, 1, [&](int x, int y) {
      const double yy = y - x * t;  // the line's own row
      const int line = static_cast<int>(std::floor((yy - 20) / 30));
      const double within = yy - 20 - line * 30;
      return (line >= 0 && line < 12 && within < 8 && (x / 12) % 4 != 3) ? 1u : 0u;
    });
    double angle = 99;
    ASSERT_EQ(MIAutoSkewWhole(page.get(), fixed.get(), 0, 0, &angle, 1), kImgOk);
    EXPECT_NEAR(angle, skew, 0.15);
    // Measuring alone gives the same angle, in every direction mode; with a
    // threshold, an angle that cannot reach it comes back as 0 and any
    // other unchanged.
    for (int direction : {0, 4}) {
      double whole = 99, measured = 99;
      ASSERT_EQ(MIAutoSkewWhole(page.get(), fixed.get(), 0, direction, &whole, 1), kImgOk);
      ASSERT_EQ(MIMeasureSkewWhole(page.get(), direction, 0, &measured), kImgOk);
      EXPECT_EQ(measured, whole);
    }
    double thresholded = 99;
    ASSERT_EQ(MIMeasureSkewWhole(page.get(), 0, 2.5, &thresholded), kImgOk);
    EXPECT_EQ(thresholded, std::fabs(angle) < 2.0 ? 0.0 : angle) << skew;
    Pict region;
    make(region.p, 600, 400, 1, [&](int x, int y) { return pixel(page.p, x, y); });
    const quvel::Rect all{0, 0, 599, 399};
    double regionAngle = 0;
    EXPECT_EQ(MIAutoSkewRegion(region.get(), &all, 0, 2, &regionAngle), 1);
    EXPECT_NEAR(regionAngle, skew, 0.15);
  }
  Pict blank, out;
  make(blank.p, 50, 50, 1, [](int, int) { return 0u; });
  double angle = 0;
  EXPECT_EQ(MIAutoSkewWhole(blank.get(), out.get(), 0, 0, &angle, 1), kImgInvalid);
  EXPECT_EQ(MIMeasureSkewWhole(blank.get(), 0, 1.5, &angle), kImgInvalid);
  const quvel::Rect r{0, 0, 49, 49};
  EXPECT_EQ(MIAutoSkewRegion(blank.get(), &r, 0, 0, &angle), 0);
}

namespace {

// A page of skewed dashed text lines with sparse specks between them.
void makeLinedPage(CPICT_INFO& page, int w, int h, double skew) {
  const double t = std::tan(skew * 3.14159265358979 / 180);
  make(page, w, h, 1, [&](int x, int y) {
    const double yy = y - x * t;
    const int line = static_cast<int>(std::floor((yy - 20) / 30));
    const double within = yy - 20 - line * 30;
    const bool ink = line >= 0 && within < 8 && (x / 12) % 4 != 3;
    return ink || noise(x, y, 3) % 997 == 0 ? 1u : 0u;
  });
}

double measuredWhole(const CPICT_INFO* picture, int direction) {
  double angle = 99;
  EXPECT_EQ(MIMeasureSkewWhole(picture, direction, 0, &angle), kImgOk);
  return angle;
}

}  // namespace

TEST(Skew, MeasuresALargePageOnItsBlockReduction) {
  // Sides past the working size are reduced by blocks of 2, 3 and 8 pixels
  // (a reduced pixel black when any pixel of its block is), the last block
  // of a row or column short: the page measures as its reduced copy does.
  const int sizes[][3] = {{1700, 430, 2}, {3300, 610, 3}, {12803, 77, 9}, {12800, 75, 8}};
  for (const auto& s : sizes) {
    Pict page, reduced;
    makeLinedPage(page.p, s[0], s[1], -1.3);
    ASSERT_EQ(MIMakeAliasingShrink1BitPict(page.get(), reduced.get(), 1.0 / s[2], 1.0 / s[2], 0.0), kImgOk);
    ASSERT_LE(std::max(reduced->width, reduced->height), 1600);
    for (int direction : {0, 1, 2}) {
      EXPECT_EQ(measuredWhole(page.get(), direction), measuredWhole(reduced.get(), direction))
          << s[0] << "x" << s[1] << " direction " << direction;
    }
  }
}

TEST(Skew, MeasuresAnAreaAsItsCutOutCopy) {
  // Areas off the byte grid, given corner first or last, and reaching past
  // the page: measured in place as the copy of the part inside the page.
  Pict page;
  makeLinedPage(page.p, 3300, 700, 2.2);
  const quvel::Rect areas[] = {{0, 0, 3299, 699},   {13, 5, 3210, 690},  {3210, 690, 13, 5},
                               {-40, -9, 1803, 411}, {1001, 3, 3500, 900}, {5, 100, 11, 160}};
  for (const quvel::Rect& area : areas) {
    Pict cut, turned;
    ASSERT_EQ(MakeSubPictImageFromPict(page.get(), &area, cut.get()), kImgOk);
    make(turned.p, 3300, 700, 1, [&](int x, int y) { return pixel(page.p, x, y); });
    double inPlace = 99;
    (void)MIAutoSkewRegion(turned.get(), &area, 0, 2, &inPlace);
    EXPECT_EQ(inPlace, measuredWhole(cut.get(), 2)) << area.x1 << "," << area.y1 << "," << area.x2 << "," << area.y2;
  }
  // An area wholly outside the page is refused, the page left alone.
  const quvel::Rect outside{3400, 0, 3500, 10};
  double angle = 99;
  EXPECT_EQ(MIAutoSkewRegion(page.get(), &outside, 0, 0, &angle), 0);
  EXPECT_EQ(angle, 99);
}

TEST(Skew, MeasuresAGreyPageAsItsBinaryCopy) {
  Pict page, grey, binary;
  makeLinedPage(page.p, 2100, 500, 0.7);
  make(grey.p, 2100, 500, 8, [&](int x, int y) { return pixel(page.p, x, y) ? 30u : 220u; });
  ASSERT_EQ(MakeBinDataFromGrayscaleData(grey.get(), binary.get(), 0, 0), kImgOk);
  EXPECT_EQ(measuredWhole(grey.get(), 2), measuredWhole(binary.get(), 2));
  EXPECT_NEAR(measuredWhole(grey.get(), 0), 0.7, 0.15);
}

TEST(Rotation, OneBitPicturesTakeTheNearestPixelsAPalettePictureTakes) {
  // The 1-bit rows are copied in runs; a 4-bit palette picture of the same
  // pixels is turned pixel by pixel with the same positions.
  const int sizes[][2] = {{13, 5}, {70, 41}, {203, 97}, {517, 19}};
  for (const auto& s : sizes) {
    for (const double angle : {0.0, 0.4, -0.9, 3.0, -7.5, 30.0, -60.0, 45.0, 90.0, 137.0, -170.0}) {
      for (const int canvas : {0, 1}) {
        Pict bit, pal, bitOut, palOut;
        make(bit.p, s[0], s[1], 1, [](int x, int y) { return noise(x, y, 3) & 1; });
        make(pal.p, s[0], s[1], 4, [](int x, int y) { return (noise(x, y, 3) & 1) + 6; });
        ASSERT_EQ(MIExtendRotation(bit.get(), bitOut.get(), angle, canvas), kImgOk);
        ASSERT_EQ(MIExtendRotation(pal.get(), palOut.get(), angle, canvas), kImgOk);
        ASSERT_EQ(bitOut->width, palOut->width);
        ASSERT_EQ(bitOut->height, palOut->height);
        for (int v = 0; v < bitOut->height; ++v) {
          for (int u = 0; u < bitOut->bytesPerRow * 8; ++u) {
            const std::uint32_t want = u < palOut->width && pixel(palOut.p, u, v) == 7 ? 1u : 0u;
            ASSERT_EQ(pixel(bitOut.p, u, v), want) << s[0] << "x" << s[1] << " @" << angle << " canvas " << canvas
                                                   << " (" << u << ", " << v << ")";
          }
        }
      }
    }
  }
}

TEST(Skew, MeasuresAPageOfTooManyPointsOnEveryOtherPoint) {
  // Between one and two times the points the measure keeps: every second
  // point is kept, from the first. The page's ink comes in pixel pairs, so
  // each row holds an even count and the kept points are the pairs' left
  // pixels: the page measures as the page of those pixels, which the
  // measure takes whole.
  const double t = std::tan(-1.7 * 3.14159265358979 / 180);
  auto ink = [&](int x, int y) {
    const double yy = y - (x & ~1) * t;
    const int line = static_cast<int>(std::floor((yy - 20) / 30));
    const double within = yy - 20 - line * 30;
    return line >= 0 && within < 8 && (x / 12) % 4 != 3;
  };
  Pict page, left;
  make(page.p, 1600, 1600, 1, [&](int x, int y) { return ink(x, y) ? 1u : 0u; });
  make(left.p, 1600, 1600, 1, [&](int x, int y) { return ink(x, y) && x % 2 == 0 ? 1u : 0u; });
  int points = 0;
  for (int y = 0; y < 1600; ++y) {
    for (int x = 0; x < 1600; ++x) points += ink(x, y) ? 1 : 0;
  }
  ASSERT_GT(points, 400000);
  ASSERT_LT(points, 800000);
  for (int direction : {0, 1, 2}) {
    EXPECT_EQ(measuredWhole(page.get(), direction), measuredWhole(left.get(), direction)) << direction;
  }
  EXPECT_NEAR(measuredWhole(page.get(), 0), -1.7, 0.15);
}
