/*
 * Checks the straightening of bent and turned pages from the distortion measurement to the
 * corrected picture. The analysis fills a DewarpModel and the correction reads it, so they run in
 * that order, and the model has to be freed afterwards even when it holds no tables. The skew
 * normally measured on the page is supplied by a stub, which lets a test choose the angle and the
 * reading's result code. Success is judged by how far the lines in the output still stray from
 * straight.
 */
#include "engine/imageprep/page_dewarp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/imageprep/line_warp.h"
#include "engine/imageprep/tests/book_pages.h"

namespace {

using booktest::bentLines;
using booktest::straightness;
using booktest::Straightness;
using imgtest::Pict;

// Skew readings handed to the analysis in place of a measurement.
SkewReading gReading{2, 0.0};
int gMeterCalls = 0;
// The meter is passed as a plain function and cannot carry data, so its answer comes from
// gReading. Each test sets that before the analysis, or it would see the reading of an earlier
// test. The counter shows whether the page was measured at all.
SkewReading fixedMeter(const CPICT_INFO*, const quvel::Rect*, int, int, int) {
  ++gMeterCalls;
  return gReading;
}

TEST(CanvasGeometry, OneDegreeOnA2000By3000Picture) {
  // These are the sides of the turned page's bounding box: 2000 cos 1 + 3000 sin 1 = 1999.7 + 52.4
  // gives 2052, and 3000 cos 1 + 2000 sin 1 = 2999.5 + 34.9 gives 3034. The offsets are half the
  // growth, 52 / 2 and 34 / 2.
  const CanvasGeometry g = canvasGeometry(2000, 3000, 1.0);
  EXPECT_EQ(g.width, 2052);
  EXPECT_EQ(g.height, 3034);
  EXPECT_EQ(g.dx, 26);
  EXPECT_EQ(g.dy, 17);
}

// Owns the model's tables and frees them in the destructor, so a failed ASSERT, which returns from
// the test at once, does not leak them.
struct Corrected {
  int analysis = 0;
  int correction = 0;
  DewarpModel model{};
  Pict out;
  ~Corrected() { freeDewarpModel(&model); }
};

// The correction runs whatever the analysis answered, so a test has to check c.analysis before it
// trusts the picture.
void analyseAndCorrect(const CPICT_INFO& page, Corrected& c) {
  c.analysis = measurePageDistortion(&page, 2, 0, 4, &c.model, 0, fixedMeter);
  c.correction = correctPageImage(&page, 2, &c.model, &c.out.p);
}

TEST(PageDewarp, BentTurnedPageComesOutStraight) {
  Pict bits;
  booktest::textPage(bits.p, 1600, 1800, bentLines(1.0));
  Pict grey;
  ASSERT_EQ(MakeGrayScaleDataFromBinData(&bits.p, &grey.p), kImgOk);
  // The input must be clearly bent, or the limit of 5 on the result would prove nothing.
  ASSERT_GT(straightness(bits.p).worst, 7.0);
  gReading = {2, 1.0};
  // The same page goes through as 1-bit and as 8-bit, and the output must keep the depth of its
  // input.
  for (const CPICT_INFO* page : {bits.get(), grey.get()}) {
    Corrected c;
    analyseAndCorrect(*page, c);
    ASSERT_EQ(c.analysis, kDistortionModelled) << page->bitsPerPixel;
    EXPECT_DOUBLE_EQ(c.model.skewAngle, 1.0);
    ASSERT_EQ(c.correction, 1);
    EXPECT_EQ(c.out->bitsPerPixel, page->bitsPerPixel);
    const Straightness s = straightness(c.out.p);
    // A worst deviation means little if most lines were lost, so at least 20 must still be found.
    EXPECT_GE(s.lines, 20) << page->bitsPerPixel;
    EXPECT_LE(s.worst, 5.0) << page->bitsPerPixel;
  }
}

TEST(PageDewarp, JustifiedPageStraightensToo) {
  booktest::Lines l = bentLines(0.0);
  l.indent = [](int) { return 0; };
  // The end lies beyond any column, so lineEnd never cuts a line short; with no indent either, the
  // lines have no ragged margins.
  l.lineEnd = [](int) { return 1 << 30; };
  Pict bits;
  booktest::textPage(bits.p, 1600, 1800, l);
  gReading = {2, 0.0};
  Corrected c;
  analyseAndCorrect(bits.p, c);
  ASSERT_EQ(c.analysis, kDistortionModelled);
  ASSERT_EQ(c.correction, 1);
  EXPECT_LE(straightness(c.out.p).worst, 5.0);
}

TEST(PageDewarp, AnalysisFallbacks) {
  struct Case {
    int lines;
    SkewReading reading;
    int result;
  };
  // Below tolerance: 1, no model. Four lines: rotation only. A failed reading passes through.
  const Case cases[] = {{25, {1, 0.01}, 1}, {4, {2, 1.0}, kDistortionRotateOnly}, {25, {4, 25.0}, 4}};
  for (const Case& k : cases) {
    booktest::Lines l = bentLines(0.0);
    l.count = k.lines;
    Pict bits;
    booktest::textPage(bits.p, 1600, 1800, l);
    gReading = k.reading;
    DewarpModel m{};
    EXPECT_EQ(measurePageDistortion(&bits.p, 2, 0, 4, &m, 0, fixedMeter), k.result) << k.lines;
    // None of the three results comes with line tables, so a caller must not read them unless the
    // result is kDistortionModelled.
    EXPECT_EQ(m.tableA, nullptr);
    freeDewarpModel(&m);
  }
}

TEST(PageDewarp, KindOneAnswersWithAFreshReading) {
  struct Case {
    SkewReading reading;
    int result;
  };
  // Readings 2 and 8 both lead to a rotation; 1, 0 and -1 come back as they are. The angle and the
  // reading's own code are stored in the model in every case.
  const Case cases[] = {{{2, 1.5}, kDistortionRotateOnly}, {{8, 1.5}, kDistortionRotateOnly}, {{1, 0.1}, 1},
                        {{0, 0.0}, 0}, {{-1, 0.0}, -1}};
  booktest::Lines l = bentLines(0.0);
  Pict bits;
  booktest::textPage(bits.p, 1600, 1800, l);
  for (const Case& c : cases) {
    gReading = c.reading;
    DewarpModel m{};
    EXPECT_EQ(measurePageDistortion(&bits.p, 1, 0, 4, &m, 0, fixedMeter), c.result) << c.reading.result;
    EXPECT_DOUBLE_EQ(m.skewAngle, c.reading.angle);
    EXPECT_EQ(m.measureResult, c.reading.result);
    freeDewarpModel(&m);
  }
}

TEST(PageDewarp, UndecidedDirectionRotatesOnly) {
  // A grid of isolated dots: neither the profiles nor the smears tell a direction.
  Pict bits;
  imgtest::make(bits.p, 1200, 1200, 1, [](int, int) { return 0u; });
  for (int y = 100; y < 1100; y += 100) {
    for (int x = 100; x < 1100; x += 100) booktest::ring(bits.p, x, y);
  }
  gReading = {2, 1.0};
  DewarpModel m{};
  EXPECT_EQ(measurePageDistortion(&bits.p, 2, 0, 4, &m, 0, fixedMeter), kDistortionRotateOnly);
  // The 4 passed in stays in the model when no direction is found. The reading of 1 degree still
  // stands, which is why the answer is a rotation and not a failure.
  EXPECT_EQ(m.direction, 4);
  freeDewarpModel(&m);
}

TEST(PageDewarp, RefusedInputs) {
  Pict four, empty, portrait;
  imgtest::make(four.p, 64, 64, 4, [](int, int) { return 0u; });
  imgtest::make(portrait.p, 2000, 2500, 1, [](int, int) { return 0u; });
  DewarpModel a{}, b{};
  // The 4-bit picture is wrong in depth too, so this also fixes the order of the checks: the kind
  // comes before the depth.
  EXPECT_EQ(measurePageDistortion(&four.p, 3, 0, 4, &a, 0, fixedMeter), kDistortionBadKind);
  EXPECT_EQ(measurePageDistortion(&empty.p, 2, 0, 4, &a, 0, fixedMeter), kDistortionNoPixels);
  EXPECT_EQ(measurePageDistortion(&four.p, 2, 0, 4, &a, 0, fixedMeter), kDistortionBadDepth);
  // Reset because earlier tests may have counted calls. The portrait page must be turned away
  // before any measuring.
  gMeterCalls = 0;
  EXPECT_EQ(measureSpreadDistortion(&portrait.p, 2, 0, 4, &a, &b, 0, fixedMeter), kDistortionPortrait);
  EXPECT_EQ(gMeterCalls, 0);
  EXPECT_EQ(correctPageImage(&four.p, 2, &a, &empty.p), kDistortionBadDepth);
  EXPECT_EQ(empty->pixels, nullptr);
  EXPECT_EQ(correctPageImage(&four.p, 7, &a, &empty.p), kDistortionBadKind);
  const std::uint8_t* before = four->pixels;
  EXPECT_EQ(correctSpreadImage(&four.p, 2, &a, &b), kDistortionBadDepth);
  // The spread is corrected in place, so a refusal has to leave the caller's own pixels where they
  // were.
  EXPECT_EQ(four->pixels, before);
}

TEST(PageDewarp, SteepMarginSlopesAreIgnored) {
  struct Case {
    int direction;
    double slope;
    double kept;
  };
  // 2.5 degrees is a slope of 0.0437 (vertical writing: 3 degrees, 0.0524).
  const Case cases[] = {{0, 0.04, 0.04}, {0, 0.05, 0.0}, {1, 0.05, 0.05}, {1, 0.06, 0.0}};
  for (const Case& c : cases) {
    Pict p;
    imgtest::make(p.p, 40, 40, 8, [](int, int) { return 200u; });
    DewarpModel m{};
    m.direction = c.direction;
    m.nearSlope = c.slope;
    m.farSlope = 0.0;
    SlopeMap map;
    // The slope limit is applied to the model itself: a slope that is too steep is set to 0 in m
    // during the warp, so the caller sees the change afterwards.
    ASSERT_EQ(warpByLineModel(&p.p, m, map), kWarpOk);
    EXPECT_DOUBLE_EQ(m.nearSlope, c.kept) << c.direction << " " << c.slope;
  }
}

TEST(PageDewarp, VerticalColumnsComeOutStraight) {
  // 25 columns 64 apart running down the page, bent sideways.
  booktest::Lines l = bentLines(1.0, 1.0, 100, 1500);
  l.y1 = 150;
  Pict bits;
  booktest::verticalPage(bits.p, 1800, 1600, l);
  ASSERT_GT(straightness(bits.p, true).worst, 7.0);
  gReading = {2, 0.0};
  Corrected c;
  // The direction is given as 1 here, where the tests of horizontal text pass 4.
  c.analysis = measurePageDistortion(&bits.p, 2, 0, 1, &c.model, 0, fixedMeter);
  ASSERT_EQ(c.analysis, kDistortionModelled);
  EXPECT_EQ(c.model.direction, 1);
  // Vertical tables: fitted left x against y1 ascending.
  for (int j = 1; j < c.model.boxCounts[0]; ++j) EXPECT_LE(c.model.tableB[0][j - 1], c.model.tableB[0][j]);
  EXPECT_NEAR(c.model.nearMargin, 116, 20);
  ASSERT_EQ(correctPageImage(&bits.p, 2, &c.model, &c.out.p), 1);
  const Straightness s = straightness(c.out.p, true);
  EXPECT_GE(s.lines, 20);
  EXPECT_LE(s.worst, 5.0);
}

// A spread of two bent pages, bent opposite ways, with a dark gutter.
TEST(SpreadDewarp, HalvesBentOppositeWaysAreStraightened) {
  Pict bits;
  booktest::textPage(bits.p, 3200, 1800, bentLines(0.0, 1.0, 100, 1500));
  const booktest::Lines right = bentLines(0.0, -1.0, 1700, 3100);
  // textPage drew the left half only; these rings add the right one. The bow is taken at x + 12,
  // the middle of a 24-pixel ring. Its sign is opposite to the left half, so one common model
  // could not straighten both.
  for (int k = 0; k < right.count; ++k) {
    for (int x = right.x1 + right.indent(k); x + 24 <= right.lineEnd(k); x += 34) {
      booktest::ring(bits.p, x, right.y1 + right.pitch * k + int(std::lround(right.bow(x + 12.0))));
    }
  }
  // The strip is 30 columns wide around the middle of the 3200-pixel spread, between the text
  // ending at 1500 and that starting at 1700.
  const quvel::Rect gutter{1585, 0, 1614, 1799};
  fillImageRect(&bits.p, &gutter);
  gReading = {2, 0.0};
  DewarpModel l{}, r{};
  ASSERT_EQ(measureSpreadDistortion(&bits.p, 2, 0, 4, &l, &r, 0, fixedMeter), kDistortionModelled);
  EXPECT_GE(l.area.x2, 1500);
  EXPECT_LE(r.area.x1, 1700);
  // The halves meet without a gap or an overlap, so no column is lost or corrected twice.
  EXPECT_EQ(r.area.x1, l.area.x2 + 1);
  ASSERT_GT(l.lineCount, 0);
  ASSERT_GT(r.lineCount, 0);
  ASSERT_EQ(correctSpreadImage(&bits.p, 2, &l, &r), 1);
  EXPECT_EQ(bits->width, 3200);
  // The width has not changed, so the areas found before the correction still cut out the two
  // pages. Each is judged alone, because a line across the whole spread would mix both.
  for (const quvel::Rect& half : {l.area, r.area}) {
    Pict part;
    ASSERT_EQ(MakeSubPictImageFromPict(&bits.p, &half, &part.p), kImgOk);
    const Straightness s = straightness(part.p);
    EXPECT_GE(s.lines, 20);
    EXPECT_LE(s.worst, 5.0);
  }
  freeDewarpModel(&l);
  freeDewarpModel(&r);
}

}  // namespace
