#include "engine/imageprep/contours.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/bit_rows.h"
#include "engine/imageprep/slope_thresholds.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

struct ContourList {
  Contour* list = nullptr;
  ~ContourList() { freeContourList(&list); }
  int count() const { return numberOf(list); }
  static int numberOf(const Contour* l) {
    if (l == nullptr) return 0;
    int n = 0;
    for (const Contour* c = l->next; c != l; c = c->next) ++n;
    return n;
  }
};

quvel::Rect pointBox(const Contour& c) {
  quvel::Rect b{1 << 30, 1 << 30, -1, -1};
  for (const ContourPoint* p = c.points->next; p != c.points; p = p->next) {
    b.x1 = std::min(b.x1, p->x), b.y1 = std::min(b.y1, p->y);
    b.x2 = std::max(b.x2, p->x), b.y2 = std::max(b.y2, p->y);
  }
  return b;
}

void blank(Pict& pict, int w, int h) {
  imgtest::make(pict.p, w, h, 1, [](int, int) { return 0u; });
}

void fill(Pict& pict, quvel::Rect r) { fillImageRect(pict.get(), &r); }

class ContourTrace : public ::testing::Test {
 protected:
  void SetUp() override { setSlopeThresholdsForTest({0, 0, 0, 30, 10, 0, 0}); }
};

TEST_F(ContourTrace, IsolatedPixelStartsNoContour) {
  Pict page;
  blank(page, 32, 16);
  imgtest::setPixel(page.p, 10, 7, 1);
  ContourList out;
  EXPECT_EQ(traceContours(&out.list, page.get(), {0, 0, 31, 15}, 1, 1), kContourOk);
  EXPECT_EQ(out.count(), 0);
}

// A black area that fills the traced rectangle is bordered by the white
// frame of the work copy wherever the rectangle's edges fall in a byte
// (left edge on a byte boundary, at column 0, right edge at a byte's end).
TEST_F(ContourTrace, SolidRectangleGivesItsBorderWhateverItsEdges) {
  const quvel::Rect rects[] = {{16, 4, 39, 20}, {13, 3, 42, 17}, {0, 0, 23, 9}, {5, 2, 63, 29}};
  for (const quvel::Rect& r : rects) {
    SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2);
    Pict page;
    imgtest::make(page.p, 64, 30, 1, [](int, int) { return 1u; });  // black everywhere
    ContourList out;
    ASSERT_EQ(traceContours(&out.list, page.get(), r, 1, 1), kContourOk);
    ASSERT_EQ(out.count(), 1);
    const Contour& c = *out.list->next;
    EXPECT_EQ(pointBox(c), r);
    EXPECT_EQ(c.pointCount, 2 * (r.x2 - r.x1) + 2 * (r.y2 - r.y1));
    EXPECT_EQ(c.startX, r.x1);
    EXPECT_EQ(c.startY, r.y1);
    // The chain closes: every step leads to the next point.
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (const ContourPoint* p = c.points->next; p != c.points; p = p->next) {
      const ContourPoint* q = p->next != c.points ? p->next : c.points->next;
      EXPECT_EQ(p->x + dx[p->direction], q->x);
      EXPECT_EQ(p->y + dy[p->direction], q->y);
    }
  }
}

// A ring smaller than the extent threshold both ways is dropped and its box
// marked, so its hole is not traced either; unfiltered, both borders come.
TEST_F(ContourTrace, SmallLetterIsDroppedWithItsHoles) {
  Pict page;
  imgtest::make(page.p, 64, 40, 1, [](int x, int y) {
    const bool outer = x >= 10 && x <= 29 && y >= 8 && y <= 27;
    const bool hole = x >= 14 && x <= 25 && y >= 12 && y <= 23;
    return outer && !hole ? 1u : 0u;
  });
  {
    ContourList out;
    ASSERT_EQ(traceContours(&out.list, page.get(), {0, 0, 63, 39}, 1, 0), kContourOk);
    EXPECT_EQ(out.count(), 0);
  }
  {
    ContourList out;
    ASSERT_EQ(traceContours(&out.list, page.get(), {0, 0, 63, 39}, 1, 1), kContourOk);
    EXPECT_EQ(out.count(), 2);
  }
  // With the reduction step 2 the outer border (20 pixels, 40 > 30) is
  // kept; the hole's border (14 pixels, 28) is still too small.
  ContourList out;
  ASSERT_EQ(traceContours(&out.list, page.get(), {0, 0, 63, 39}, 2, 0), kContourOk);
  ASSERT_EQ(out.count(), 1);
  EXPECT_EQ(pointBox(*out.list->next), (quvel::Rect{10, 8, 29, 27}));
}

TEST_F(ContourTrace, ShortContoursAreDropped) {
  Pict page;
  blank(page, 32, 16);
  fill(page, {4, 4, 6, 5});  // 3 x 2: a border of 6 points, at most the length 10
  ContourList out;
  ASSERT_EQ(traceContours(&out.list, page.get(), {0, 0, 31, 15}, 1, 0), kContourOk);
  EXPECT_EQ(out.count(), 0);
}

TEST_F(ContourTrace, EmptyOrClippedAwayRectangleIsNothingToDo) {
  Pict page;
  blank(page, 32, 16);
  fill(page, {4, 4, 20, 10});
  ContourList out;
  EXPECT_EQ(traceContours(&out.list, page.get(), {40, 0, 60, 15}, 1, 1), kContourOk);
  EXPECT_EQ(traceContours(&out.list, page.get(), {5, 5, 5, 9}, 1, 1), kContourOk);
  EXPECT_EQ(out.list, nullptr);
}

// Every allocation of a trace may fail: -111, nothing leaks, and contours
// already made stay in the list.
TEST_F(ContourTrace, RunningOutOfMemoryFreesTheWork) {
  Pict page;
  blank(page, 64, 32);
  fill(page, {2, 2, 20, 20});
  fill(page, {30, 2, 60, 28});
  const std::size_t live = quvel::alloc::allocLiveBlocks();
  for (unsigned long nth = 1;; ++nth) {
    ContourList out;
    int rc;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      rc = traceContours(&out.list, page.get(), {0, 0, 63, 31}, 1, 1);
    }
    if (rc == kContourOk) {
      EXPECT_EQ(out.count(), 2);
      break;
    }
    ASSERT_EQ(rc, kContourNoMemory);
    EXPECT_LE(out.count(), 1);
    freeContourList(&out.list);
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live);
  }
}

TEST(ContourLists, AppendDeleteAndFree) {
  Contour* list = nullptr;
  Contour* a = appendContour(&list);
  Contour* b = appendContour(&list);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(appendContourPoint(&b->points), nullptr);
  EXPECT_EQ(deleteContour(b), a);
  EXPECT_EQ(deleteContour(nullptr), nullptr);
  EXPECT_EQ(list->next, a);
  EXPECT_EQ(a->next, list);
  freeContourList(&list);
  EXPECT_EQ(list, nullptr);
  freeContourList(&list);

  ContourPoint* chain = nullptr;
  ContourPoint* p = appendContourPoint(&chain);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(deleteContourPoint(p), chain);
  freeContourPointList(&chain);
  EXPECT_EQ(chain, nullptr);
}

}  // namespace
