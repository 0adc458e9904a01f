/*
 * Checks the steps that turn a page's text lines into a model of their curvature: counting shared
 * rows, fitting lines and cubics to points, and merging blobs into lines and choosing which to
 * keep. The numeric helpers get small hand-made inputs, while the model builder runs on drawn
 * pages, once with lines bowed by a known parabola so that the fitted tables can be compared with
 * it. A last test covers clearing the margins round a rectangle.
 */
#include "engine/imageprep/text_line_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/imageprep/tests/book_pages.h"

namespace {

using imgtest::Pict;

// Both ends of a range count: 10..20 and 15..40 share rows 15 to 20, which is 6, and touching at
// row 20 alone gives 1.
TEST(CountCommonRows, Overlaps) {
  EXPECT_EQ(countCommonRows(10, 20, 15, 40), 6);
  EXPECT_EQ(countCommonRows(15, 40, 10, 20), 6);
  EXPECT_EQ(countCommonRows(10, 20, 21, 40), 0);
  EXPECT_EQ(countCommonRows(10, 20, 20, 20), 1);
}

// Three points do not determine a cubic's four coefficients, so the input heights must come back
// unchanged.
TEST(FitCubicCurve, FewPointsAreKept) {
  const int xs[] = {1, 2, 3}, ys[] = {7, -3, 12};
  int out[3] = {};
  fitCubicCurve(xs, ys, 3, 3, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), std::vector<int>(ys, ys + 3));
}

TEST(FitCubicCurve, ExactCubicAtPageCoordinates) {
  // x up to 5000: raw x^6 sums would reach 1e23.
  std::vector<int> xs, ys, out(40);
  const auto f = [](double x) {
    const double u = x - 3500;
    return 2000.0 + 0.01 * u + 4e-6 * u * u - 1e-9 * u * u * u;
  };
  for (int i = 0; i < 40; ++i) {
    xs.push_back(2000 + 75 * i);
    ys.push_back(static_cast<int>(std::lround(f(xs.back()))));
  }
  fitCubicCurve(xs.data(), ys.data(), 40, 3, out.data());
  // The tolerance covers two roundings: the samples were rounded to whole pixels before the fit,
  // and the results are whole numbers again.
  for (int i = 0; i < 40; ++i) EXPECT_NEAR(out[i], f(xs[i]), 1.6) << xs[i];
}

TEST(FitStraightLine, SlopeAndDegenerateInput) {
  const int xs[] = {0, 10, 20}, ys[] = {5, 10, 15};
  double slope = 0;
  // The points lie on y = 5 + x / 2. The returned array belongs to the caller, who releases it
  // with delete[].
  int* fitted = fitStraightLine(3, xs, ys, &slope);
  ASSERT_NE(fitted, nullptr);
  EXPECT_DOUBLE_EQ(slope, 0.5);
  EXPECT_EQ(fitted[2], 15);
  delete[] fitted;
  // Points sharing one x have no finite slope, so there is no line to return.
  const int same[] = {4, 4, 4};
  EXPECT_EQ(fitStraightLine(3, same, ys, &slope), nullptr);
  EXPECT_EQ(fitStraightLine(1, xs, ys, &slope), nullptr);
  EXPECT_DOUBLE_EQ(leastSquaresSlope(1, xs, ys), 0.0);
}

std::vector<LineBox> rowsOfWidths(const std::vector<int>& widths) {
  std::vector<LineBox> b;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int y = 100 + 50 * int(i);
    // Fields run width, height, x1, y1, x2, y2. Rows 30 high at a pitch of 50 share no rows, so
    // none of them can merge.
    b.push_back({widths[i], 30, 50, y, 50 + widths[i], y + 30});
  }
  return b;
}

TEST(MergeLineBlobs, KeepsLinesBetweenShortestAndLongest) {
  std::vector<LineBox> blobs = rowsOfWidths({600, 700, 800, 900, 1000, 300});
  std::vector<LineBox> kept(blobs.size());
  // The 300-wide row does not count as a line; of the other five, the shortest (600) and the
  // longest (1000) go, leaving 700, 800 and 900.
  ASSERT_EQ(mergeLineBlobs(blobs.data(), int(blobs.size()), 1000, 0.3, kept.data()), 3);
  EXPECT_EQ(kept[0].width, 700);
  EXPECT_EQ(kept[2].width, 900);
  // Lines of one width (a justified page) are all kept.
  blobs = rowsOfWidths({900, 900, 900, 900, 900, 300});
  EXPECT_EQ(mergeLineBlobs(blobs.data(), int(blobs.size()), 1000, 0.3, kept.data()), 5);
}

TEST(MergeLineBlobs, TallNeighboursMergeIntoOneLine) {
  // Two blobs sharing more than 300 rows with a small gap become one.
  std::vector<LineBox> blobs = {{300, 400, 0, 0, 300, 400}, {300, 400, 320, 10, 620, 410}};
  const int widths[] = {600, 700, 710, 720, 730, 800};
  for (int i = 0; i < 6; ++i) blobs.push_back({widths[i], 30, 0, 500 + 40 * i, widths[i], 530 + 40 * i});
  std::vector<LineBox> kept(blobs.size());
  const int n = mergeLineBlobs(blobs.data(), int(blobs.size()), 1000, 0.3, kept.data());
  // Unmerged, the two 300-wide blobs would not survive. Their union makes seven candidates, from
  // which 600 and 800 drop out as shortest and longest.
  ASSERT_EQ(n, 5);  // the 620-wide union and the four middle lines
  EXPECT_EQ(kept[0].x2, 620);
  EXPECT_EQ(kept[0].y2, 410);
}

// Owns the model's tables and frees them on destruction. A copy would free the same tables twice,
// so build() fills one by reference.
struct Built {
  int result;
  DewarpModel model;
  ~Built() { freeDewarpModel(&model); }
};

void build(const booktest::Lines& lines, Built& b) {
  Pict page;
  booktest::textPage(page.p, 1200, 1000, lines);
  // The model is cleared first because the destructor frees it even when the build fails.
  b.model = DewarpModel{};
  b.result = buildHorizontalLineModel(&page.p, {50, 50, 1150, 950}, 30, 24, 0.5, &b.model);
}

TEST(BuildHorizontalLineModel, CurvesFollowTheBentLines) {
  booktest::Lines l;
  l.count = 15;
  l.lineEnd = [](int k) { return 1100 - k * 37 % 100; };
  // The bow is 0 at x = 600 and grows to 20 pixels at x = 100 and 1100.
  l.bow = [](double x) { return 20.0 * ((x - 600) / 500) * ((x - 600) / 500); };
  Built b;
  build(l, b);
  ASSERT_EQ(b.result, kLineModelOk);
  const DewarpModel& m = b.model;
  EXPECT_EQ(m.direction, 0);
  EXPECT_EQ(m.charSize, 30);
  EXPECT_DOUBLE_EQ(m.skewAngle, 0.5);
  EXPECT_GE(m.lineCount, 5);
  EXPECT_LT(m.firstLine, m.lastLine);
  EXPECT_NEAR(m.nearMargin, 116, 20);
  EXPECT_NEAR(m.farMargin, 1040, 20);
  for (int k = 0; k < m.lineCount; ++k) {
    const int n = m.boxCounts[k];
    ASSERT_GT(n, 10);
    // The fitted top at the ends sits about 20 px below the top at the middle.
    const int mid = n / 2;
    EXPECT_NEAR(m.tableB[k][0] - m.tableB[k][mid], 16, 5) << k;
    for (int j = 1; j < n; ++j) EXPECT_LE(m.tableA[k][j - 1], m.tableA[k][j]);
  }
}

TEST(BuildHorizontalLineModel, UnusableAndJustifiedPages) {
  struct Case {
    int count;
    bool justified;
    int result;
  };
  // Five ragged lines lose the shortest and longest: three are too few.
  const Case cases[] = {{5, false, kLineModelUnusable}, {4, true, kLineModelUnusable}, {12, true, kLineModelOk}};
  for (const Case& c : cases) {
    booktest::Lines l;
    l.count = c.count;
    if (c.justified) l.indent = [](int) { return 0; };
    else l.lineEnd = [](int k) { return 1100 - 40 * k; };
    // Declared inside the loop so that each case starts with a new model and frees it before the
    // next.
    Built b;
    build(l, b);
    EXPECT_EQ(b.result, c.result) << c.count;
    if (c.result != kLineModelOk) {
      EXPECT_EQ(b.model.tableA, nullptr);
    }
  }
}

TEST(EraseOutsideRect, ZeroArgumentsKeepTheirSide) {
  Pict p;
  imgtest::make(p.p, 100, 100, 1, [](int, int) { return 1u; });
  // The arguments run left, right, top, bottom. The named column or row is itself erased: column
  // 10 goes and 11 stays, row 20 goes and 21 stays.
  eraseOutsideRect(10, 0, 20, 90, &p.p);
  EXPECT_EQ(imgtest::pixel(p.p, 10, 50), 0u);
  EXPECT_EQ(imgtest::pixel(p.p, 11, 50), 1u);
  EXPECT_EQ(imgtest::pixel(p.p, 99, 50), 1u);  // right 0: nothing erased
  EXPECT_EQ(imgtest::pixel(p.p, 50, 20), 0u);
  EXPECT_EQ(imgtest::pixel(p.p, 50, 21), 1u);
  EXPECT_EQ(imgtest::pixel(p.p, 50, 90), 0u);
}

}  // namespace
