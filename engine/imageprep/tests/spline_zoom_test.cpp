/*
 * Checks enlarging 1-bit pictures by way of smooth outlines, first end to end and then by its
 * parts. The whole-zoom tests compare the black area of the result with the scaled source,
 * allowing a few pixels for rounding at the edges. The other tests cover tracing outlines from
 * bytes, solving and evaluating closed splines, and joining distant outline points into unbroken
 * chains. The last test makes each allocation of a zoom fail in turn.
 */
#include "engine/imageprep/spline_zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/imageprep/contours.h"
#include "records/circular_list.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

// Owns a traced list, so it is freed even when a failed ASSERT leaves the test early.
struct Contours {
  Contour* list = nullptr;
  ~Contours() { freeContourList(&list); }
};

int contourCount(Contour* list) {
  int n = 0;
  for ([[maybe_unused]] const Contour* c : dorvane::listNodes(list)) ++n;
  return n;
}

std::vector<std::pair<int, int>> pointsOf(const Contour* c) {
  std::vector<std::pair<int, int>> v;
  for (const ContourPoint* p : dorvane::listNodes(static_cast<const ContourPoint*>(c->points))) v.emplace_back(p->x, p->y);
  return v;
}

// Both corners are inclusive. Adding up pixel values counts the black ones only because the
// pictures are 1-bit.
int blackCount(const CPICT_INFO& p, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += int(imgtest::pixel(p, x, y));
  return n;
}

// The columns and rows holding black pixels: {x1, y1, x2, y2}.
quvel::Rect blackBox(const CPICT_INFO& p) {
  // The box starts inside out, so the first black pixel sets all four sides. A picture without
  // black comes back with x2 and y2 at -1.
  quvel::Rect r{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (imgtest::pixel(p, x, y) != 0) r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x), std::max(r.y2, y)};
  return r;
}

TEST(ZoomBySpline, FilledSquareDoublesCroppedWithItsInsideFilled) {
  imgtest::Pict src;
  imgtest::make(src.p, 40, 30, 1, [](int x, int y) { return std::uint32_t(x >= 10 && x < 30 && y >= 5 && y < 25); });
  imgtest::Pict dst;
  ASSERT_EQ(zoomBySpline(dst.get(), src.get(), 39, 2.0, 2.0), 1);
  const quvel::Rect box = blackBox(dst.p);
  EXPECT_EQ(box.x1, 0);  // cropped to the content
  EXPECT_EQ(box.y1, 0);
  // The square is 20 pixels wide, so a scale of 2 gives about 40.
  EXPECT_NEAR(box.x2 + 1, 40, 3);
  EXPECT_NEAR(box.y2 + 1, 40, 3);
  // No blank rows may remain below the content.
  EXPECT_EQ(dst.p.height, box.y2 + 1);
  // Solid inside, slightly rounded corners.
  EXPECT_EQ(blackCount(dst.p, 3, 3, box.x2 - 3, box.y2 - 3), (box.x2 - 5) * (box.y2 - 5));
  // The rounded corners may cost less than a tenth of the box: of 40 x 40 = 1600 pixels, more than
  // 1440 must be black.
  EXPECT_GT(blackCount(dst.p, 0, 0, box.x2, box.y2), (box.x2 + 1) * (box.y2 + 1) * 9 / 10);
}

TEST(ZoomBySpline, RingKeepsItsHoleWhite) {
  imgtest::Pict src;
  imgtest::make(src.p, 40, 40, 1, [](int x, int y) {
    const bool outer = x >= 5 && x < 35 && y >= 5 && y < 35;
    const bool hole = x >= 15 && x < 25 && y >= 15 && y < 25;
    return std::uint32_t(outer && !hole);
  });
  imgtest::Pict dst;
  ASSERT_EQ(zoomBySpline(dst.get(), src.get(), 39, 2.0, 2.0), 1);
  const quvel::Rect box = blackBox(dst.p);
  EXPECT_NEAR(box.x2 + 1, 60, 3);
  const int cx = (box.x2 + 1) / 2;
  const int cy = (box.y2 + 1) / 2;
  // The hole of 10 pixels becomes about 20, spanning roughly columns 20 to 40 around the centre at
  // 30. Looking only 6 pixels each way stays clear of its smoothed edge.
  EXPECT_EQ(blackCount(dst.p, cx - 6, cy - 6, cx + 6, cy + 6), 0);  // the hole
  EXPECT_EQ(blackCount(dst.p, 4, cy - 2, 14, cy + 2), 11 * 5);        // the ring's left side
}

TEST(ZoomBySpline, ALonePixelHasNoBorderAndGivesAnEmptyPicture) {
  imgtest::Pict src;
  imgtest::make(src.p, 16, 8, 1, [](int x, int y) { return std::uint32_t(x == 5 && y == 3); });
  imgtest::Pict dst;
  // An empty result still counts as success, so a return of 1 does not promise that there are
  // pixels.
  ASSERT_EQ(zoomBySpline(dst.get(), src.get(), 15, 2.0, 2.0), 1);
  EXPECT_EQ(dst.p.pixels, nullptr);
  EXPECT_EQ(dst.p.width, 0);
  EXPECT_EQ(dst.p.height, 0);
}

TEST(ByteContours, TwoPixelsGiveOneContourAndARingTwo) {
  // The two set bytes lie in row 1 at columns 0 and 1, touching the array's left edge. They are 9
  // here and 1 in the ring below: both values count as set.
  const std::uint8_t pair[] = {0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0};  // 4 x 3
  Contours c;
  ASSERT_EQ(traceByteContours(&c.list, pair, 4, 3, {0, 0, 3, 2}), 1);
  ASSERT_EQ(contourCount(c.list), 1);
  const Contour* only = c.list->next;
  EXPECT_EQ(only->pointCount, 2);
  EXPECT_EQ(only->kind, -1);
  EXPECT_EQ(pointsOf(only), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));

  std::vector<std::uint8_t> ring(7 * 7, 0);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x) ring[y * 7 + x] = (x == 3 && y == 3) ? 0 : 1;
  Contours r;
  ASSERT_EQ(traceByteContours(&r.list, ring.data(), 7, 7, {0, 0, 6, 6}), 1);
  // One contour runs around the outside and one around the single zero byte at (3, 3).
  EXPECT_EQ(contourCount(r.list), 2);
}

TEST(PeriodicSpline, PassesThroughItsPointsAndFollowsACircle) {
  const std::size_t n = 12;
  // A closed curve of n points takes n + 1 entries, the last repeating the first at the end of the
  // period.
  std::vector<double> t(n + 1), x(n + 1), m(n + 1);
  for (std::size_t k = 0; k <= n; ++k) {
    t[k] = double(k) / n;
    x[k] = std::cos(2 * M_PI * t[k]);
  }
  // Copied rather than computed, so that the curve closes on exactly the same value.
  x[n] = x[0];
  // Solving fills m, which each evaluation then needs along with the same t and x.
  ASSERT_TRUE(solvePeriodicSpline(t.data(), x.data(), m.data(), n));
  for (std::size_t k = 0; k <= n; ++k) EXPECT_NEAR(evalPeriodicSpline(t.data(), x.data(), m.data(), n, t[k]), x[k], 1e-12);
  // Parameters outside 0..1 wrap around: 1.04 is read as 0.04 and -0.21 as 0.79. Between the
  // points the spline only approximates the cosine, hence the wider tolerance.
  for (double tt : {0.04, 0.37, 0.5, 0.96, 1.04, -0.21}) {
    EXPECT_NEAR(evalPeriodicSpline(t.data(), x.data(), m.data(), n, tt), std::cos(2 * M_PI * tt), 2e-3) << tt;
  }
  // Two points: a closed curve through both.
  const double t2[] = {0, 0.5, 1};
  const double v2[] = {0, 4, 0};
  double m2[3];
  ASSERT_TRUE(solvePeriodicSpline(t2, v2, m2, 2));
  EXPECT_NEAR(evalPeriodicSpline(t2, v2, m2, 2, 0.5), 4, 1e-12);
  EXPECT_NEAR(evalPeriodicSpline(t2, v2, m2, 2, 1.0), 0, 1e-12);
}

TEST(ContourChains, JoinedPointsAreEightConnectedWithTheirDirections) {
  Contours c;
  Contour* contour = appendContour(&c.list);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{4, 2}, std::pair{4, 5}, std::pair{0, 5}}) {
    ContourPoint* p = appendContourPoint(&contour->points);
    p->x = x;
    p->y = y;
  }
  // Appending is handed only the point list, so the contour's own count has to be set here.
  contour->pointCount = 4;
  ASSERT_EQ(joinAllContourPoints(c.list), 1);
  const auto pts = pointsOf(contour);
  EXPECT_EQ(std::vector(pts.begin(), pts.begin() + 5),
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));  // trunc(e / 2 + 0.5)
  // Joining inserts points, and the count must keep up with the list.
  EXPECT_EQ(contour->pointCount, int(pts.size()));
  for (const ContourPoint* p : dorvane::listNodes(static_cast<const ContourPoint*>(contour->points))) {
    // 8 is the answer for points that are not neighbours, so a smaller value at each point shows
    // that the chain has no gaps.
    EXPECT_LT(p->direction, 8) << p->x << "," << p->y;
  }
  ContourPoint a{}, b{};
  // y grows downwards, so -1 is one step north.
  b.x = 1;
  b.y = -1;
  EXPECT_EQ(contourStepDirection(a, b), 1);  // north-east
  b.y = 1;
  EXPECT_EQ(contourStepDirection(a, b), 7);  // south-east
  b.x = 2;
  EXPECT_EQ(contourStepDirection(a, b), 8);  // not neighbours
}

}  // namespace

namespace {

TEST(ZoomBySpline, EveryFailedAllocationEndsWithOutOfMemoryAndReleasesEverything) {
  if (!quvel::alloc::allocChecksEnabled()) GTEST_SKIP() << "allocation failures need the allocator's checks";
  imgtest::Pict src;
  // A block with a hole, so that the failures also strike while a picture with two contours is
  // handled.
  imgtest::make(src.p, 24, 16, 1, [](int x, int y) {
    return std::uint32_t(x >= 2 && x < 20 && y >= 2 && y < 14 && !(x >= 8 && x < 14 && y >= 6 && y < 10));
  });
  int failures = 0;
  // Each round lets one more allocation succeed before the failure. The first nth beyond what a
  // zoom needs lets it finish, which ends the loop.
  for (unsigned long nth = 1; nth < 5000; ++nth) {
    const std::size_t live = quvel::alloc::allocLiveBlocks();
    CPICT_INFO dst{};
    quvel::alloc::allocFailNth(nth);
    const int r = zoomBySpline(&dst, src.get(), 23, 1.5, 2.0);
    // Disarmed before anything else runs, so that a failure still pending cannot hit the checks or
    // a later test.
    quvel::alloc::allocFailNth(0);
    if (r == 1) {
      ClearCPictInfo(&dst);
      break;
    }
    ASSERT_EQ(r, -111) << "allocation " << nth;
    // dst is not cleared on this path, so a failed zoom must leave no memory behind in it either.
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live) << "allocation " << nth;
    ++failures;
  }
  EXPECT_GT(failures, 10);
}

}  // namespace
