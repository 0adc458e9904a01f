#include "engine/imageprep/skew_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/imageprep/binary_rotation.h"
#include "engine/imageprep/near_components.h"
#include "engine/imageprep/slope_thresholds.h"
#include "engine/imageprep/tests/skew_pages.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "platform/alloc/alloc.h"

namespace {

using imgtest::Pict;
using skewtest::Lean;

// Counts of the layout answers the measurement asked for.
struct LayoutCalls {
  int classify = 0;
  int direction = 0;
  int density = 0;
};

// The layout's answers: every rectangle of kind `kind` (or -111 when
// `classifyFails`), the page test's decision -1 (contours first; its result
// `densityResult`), horizontal text; every call counted.
// The trial layout of a spread hands back fakeFields.
class CountingLayout : public UnlaidMeasures {
 public:
  int areaKind(std::int16_t* found, CPICT_INFO*, const quvel::Rect&) const override {
    ++calls.classify;
    if (classifyFails) return -111;
    *found = kind;
    return 1;
  }
  int pageDensity(std::int16_t* decision, CPICT_INFO*) const override {
    ++calls.density;
    *decision = -1;
    return densityResult;
  }
  int textDirection(CPICT_INFO*, const quvel::Rect*, std::int16_t* direction) const override {
    ++calls.direction;
    *direction = 0;
    return 1;
  }

  int layOutTrial(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) const override;

  mutable LayoutCalls calls;
  std::int16_t kind = 100;
  bool classifyFails = false;
  int densityResult = 1;
};

std::vector<Fld> fakeFields;  // what the fake layout hands back

class SkewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SlopeThresholdInit();
    fakeFields.clear();
  }

  CountingLayout layout;
};

// ---- Line search ---------------------------------------------------------------

std::vector<SkewPoint> pointsOnLines(double degrees, int lines, int perLine) {
  std::vector<SkewPoint> points;
  const Lean lean{degrees};
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < perLine; ++i) {
      const int x = 100 + 30 * i;
      points.push_back({x, 200 + 70 * l + static_cast<std::int32_t>(std::lround(lean.drop(x)))});
    }
  }
  return points;
}

TEST_F(SkewTest, LineSearchFindsTheLean) {
  for (const double degrees : {0.0, 1.26, -1.5, 3.0, -7.2}) {
    SCOPED_TRACE(degrees);
    const std::vector<SkewPoint> points = pointsOnLines(degrees, 8, 40);
    double angle = 99;
    ASSERT_EQ(searchLineAngle(points.data(), points.size(), &angle), 1);
    EXPECT_NEAR(angle, degrees, 0.1);
  }
}

TEST_F(SkewTest, LineSearchWithoutAClearPeak) {
  double angle = 99;
  const SkewPoint one{5, 5};
  EXPECT_EQ(searchLineAngle(&one, 1, &angle), 0);
  EXPECT_EQ(angle, 99);  // untouched
  // Five points on a line: a peak below 6.
  const std::vector<SkewPoint> few = pointsOnLines(0, 1, 5);
  EXPECT_EQ(searchLineAngle(few.data(), few.size(), &angle), 0);
  EXPECT_EQ(angle, 0);
  // Scattered points: no narrow range of angles stands out.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(0, 999);
  std::vector<SkewPoint> scatter;
  for (int i = 0; i < 400; ++i) scatter.push_back({coordinate(random), coordinate(random)});
  angle = 99;
  EXPECT_EQ(searchLineAngle(scatter.data(), scatter.size(), &angle), 0);
  EXPECT_EQ(angle, 0);
}

// ---- Component merge ---------------------------------------------------------

TEST_F(SkewTest, NearComponentsMergeOnlyWhenTheyOverlapEnough) {
  struct Case {
    quvel::Rect second;
    std::int32_t tolerance;
    int left;
  };
  // The first box is (10, 10, 29, 29); a box starting at column x merges
  // when x <= 29 + tolerance.
  const Case cases[] = {
      {{27, 12, 40, 20}, -3, 2},  // starts 3 columns inside: not enough for -3
      {{26, 12, 40, 20}, -3, 1},
      {{31, 12, 40, 20}, 2, 1},   // starts 2 columns beyond: within 2
      {{32, 12, 40, 20}, 2, 2},
      {{12, 60, 20, 70}, 40, 2},  // beyond the reach below: never looked at
  };
  for (const Case& c : cases) {
    Outline* list = nullptr;
    Outline* a = createOutline(&list);
    Outline* b = createOutline(&list);
    *static_cast<quvel::Rect*>(static_cast<void*>(&b->x1)) = c.second;
    a->x1 = 10, a->y1 = 10, a->x2 = 29, a->y2 = 29;
    a->pixelCount = 7;
    b->pixelCount = 5;
    EXPECT_EQ(mergeNearComponents(list, 20, c.tolerance), 1);
    EXPECT_EQ(numberOfOutline(list), c.left);
    if (c.left == 1) {
      const Outline& m = *list->next;
      EXPECT_EQ(m.x2, std::max(29, c.second.x2));
      EXPECT_EQ(m.pixelCount, 7);  // counts are not added
    }
    freeOutlineList(&list);
  }
  EXPECT_EQ(mergeNearComponents(nullptr, 1, 1), 1);
}

// ---- Whole-page measurement ------------------------------------------------------

TEST_F(SkewTest, BlankPageIsStraight) {
  Pict page;
  skewtest::blankPage(page.p, 800, 600);
  for (const std::int16_t code : {-1, 2}) {
    double angle = 99;
    EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), code, 0, 1, 1), kSkewStraight);
    EXPECT_EQ(angle, 0);
  }
  CPICT_INFO empty{};
  double angle = 99;
  EXPECT_EQ(estimateWholeSkew(layout, &angle, &empty, 2, 0, 0, 0), kSkewNoPixels);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(estimateSkewAngle(layout, &angle, nullptr, nullptr, nullptr, &empty, 2, 0, 1, 0, 0), kSkewNoPixels);
}

// Letters measure rows of letters, contours rows of long bars; each method
// takes over when the other finds nothing.
TEST_F(SkewTest, BothMethodsMeasureTheLean) {
  struct Case {
    bool bars;
    std::int16_t code;
    double degrees;
  };
  const Case cases[] = {{false, 2, 1.26}, {false, -1, -2.0}, {true, -1, 1.26}, {true, 2, -0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.bars ? "bars" : "letters") << " code " << c.code);
    Pict page;
    skewtest::blankPage(page.p, 1600, 1400);
    if (c.bars) {
      skewtest::drawRules(page.p, Lean{c.degrees});
    } else {
      skewtest::drawLetterRows(page.p, Lean{c.degrees});
    }
    double angle = 99;
    EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), c.code, 0, 0, 1), kSkewMeasured);
    EXPECT_NEAR(angle, c.degrees, 0.1);
  }
}

// A ruled form, rules 5 mm apart, turned by 1.26 degrees: every band cuts
// many rules across, and the samples of those cut pieces, taken at the
// same offsets from the band's border, must not make the page look level.
TEST_F(SkewTest, RuledFormMeasuresItsLeanByContours) {
  Pict page;
  skewtest::blankPage(page.p, 1600, 1400);
  for (std::int32_t y = 80; y < 1300; y += 60) skewtest::block(page.p, 80, y, 1519, y + 2);
  ASSERT_EQ(rotateBinaryImage(page.get(), -1.26, 0), kRotationOk);
  double angle = 0;
  EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), -1, 0, 0, 1), kSkewMeasured);
  EXPECT_NEAR(angle, 1.26, 0.1);
}

// An automatic area measures contours first: a page of bars is measured
// without the letter method's direction decision; other codes ask for it.
TEST_F(SkewTest, AreaCodeChoosesTheMethodOrder) {
  Pict page;
  skewtest::blankPage(page.p, 1600, 1400);
  skewtest::drawRules(page.p, Lean{1.0});
  double angle = 0;
  ASSERT_EQ(estimateWholeSkew(layout, &angle, page.get(), -1, 4, 0, 1), kSkewMeasured);
  EXPECT_EQ(layout.calls.direction, 0);
  ASSERT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 4, 0, 1), kSkewMeasured);
  EXPECT_EQ(layout.calls.direction, 1);
  // Code 0: the page test chooses (the fake says contours first).
  layout.calls = {};
  ASSERT_EQ(estimateWholeSkew(layout, &angle, page.get(), 0, 4, 0, 1), kSkewMeasured);
  EXPECT_EQ(layout.calls.density, 1);
  EXPECT_EQ(layout.calls.direction, 0);
  // A failing page test fails the measurement.
  layout.densityResult = -1;
  EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), 0, 0, 0, 1), kSkewFailed);
}

// The tolerance follows the code: 0.3 degrees is skew for an automatic area
// (0.2) and straight for others (0.4); beyond 20 degrees nothing is turned.
TEST_F(SkewTest, ToleranceAndLimit) {
  struct Case {
    double degrees;
    std::int16_t code;
    int expected;
  };
  const Case cases[] = {{0.3, -1, kSkewMeasured}, {0.3, 2, kSkewStraight}, {1.0, 2, kSkewMeasured}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " code " << c.code);
    Pict page;
    skewtest::blankPage(page.p, 1600, 1400);
    skewtest::drawLetterRows(page.p, Lean{c.degrees});
    double angle = 0;
    EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), c.code, 0, 0, 1), c.expected);
  }
}

// With correction the page is turned on an enlarged canvas and measures
// straight afterwards.
TEST_F(SkewTest, CorrectionLevelsThePage) {
  Pict page;
  skewtest::blankPage(page.p, 1600, 1400);
  skewtest::drawLetterRows(page.p, Lean{1.5});
  double angle = 0;
  ASSERT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 0, 1, 1), kSkewMeasured);
  EXPECT_GT(page->height, 1400);
  EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 0, 0, 1), kSkewStraight);
  EXPECT_NEAR(angle, 0, 0.15);
}

// Thoroughness 0 stops the letter scan after the cell that brings the
// letters above 400; thoroughness 1 visits all 50 cells.
TEST_F(SkewTest, EarlyStopOfTheLetterScan) {
  Pict page;
  skewtest::blankPage(page.p, 2400, 2400);
  skewtest::drawLetterRows(page.p, Lean{1.0}, 30);
  normalizeSlopeThreshold(1, 300);
  double angle = 0;
  ASSERT_EQ(letterSkew(layout, page.get(), 1, &angle, 0, 1), 1);
  EXPECT_EQ(layout.calls.classify, 50);
  // The cell after which the letters pass 400, cell by cell in row order.
  const std::int32_t cellW = 2400 / 5, cellH = 2400 / 10, inset = skewTenths(6, 300);
  int total = 0, expectedCells = 0;
  while (total <= 400 && expectedCells < 50) {
    const int k = expectedCells % 5, m = expectedCells / 5;
    const quvel::Rect cell{k * cellW + inset, m * cellH + inset, (k + 1) * cellW - inset, (m + 1) * cellH - inset};
    Outline* found = nullptr;
    if (slopeLetterRects(layout, &found, page.get(), &cell, 1) == 1) total += numberOfOutline(found);
    freeOutlineList(&found);
    ++expectedCells;
  }
  ASSERT_LT(expectedCells, 50);
  layout.calls = {};
  ASSERT_EQ(letterSkew(layout, page.get(), 1, &angle, 0, 0), 1);
  EXPECT_EQ(layout.calls.classify, expectedCells);
}

TEST_F(SkewTest, PictureCellsGiveNoLetters) {
  Pict page;
  skewtest::blankPage(page.p, 800, 600);
  skewtest::drawLetterRows(page.p, Lean{0});
  layout.kind = 101;
  Outline* list = nullptr;
  const quvel::Rect all{0, 0, 799, 599};
  EXPECT_EQ(slopeLetterRects(layout, &list, page.get(), &all, 1), 0);
  EXPECT_EQ(list, nullptr);
  double angle = 5;
  EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 0, 0, 1), kSkewStraight);
  layout.classifyFails = true;
  EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 0, 0, 1), kSkewFailed);
}

// Every allocation of a measurement failing in turn: -1, and nothing stays
// allocated.
TEST_F(SkewTest, RunningOutOfMemoryFailsTheMeasurement) {
  Pict page;
  skewtest::blankPage(page.p, 400, 300);
  skewtest::drawLetterRows(page.p, Lean{2.0}, 30);
  double angle = 0;
  const unsigned long before = quvel::alloc::allocCount();
  ASSERT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 0, 0, 1), kSkewMeasured);
  const unsigned long needed = quvel::alloc::allocCount() - before;
  const std::size_t live = quvel::alloc::allocLiveBlocks();
  for (unsigned long nth = 1; nth <= needed; ++nth) {
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(estimateWholeSkew(layout, &angle, page.get(), 2, 0, 0, 1), kSkewFailed) << nth;
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live) << nth;
  }
  const SkewPoint points[2] = {{1, 1}, {2, 2}};
  quvel::alloc::FailNthAllocation fail(1);
  EXPECT_EQ(searchLineAngle(points, 2, &angle), -111);
}

// ---- Rectangles and halves ---------------------------------------------------------

TEST_F(SkewTest, RegionDeskewTurnsOnlyTheRectangle) {
  Pict page;
  skewtest::blankPage(page.p, 2400, 1400);
  Pict left;
  skewtest::blankPage(left.p, 1200, 1400);
  skewtest::drawLetterRows(left.p, Lean{2.0});
  ASSERT_EQ(CreateBlendImage(page.get(), 0, 0, left.get(), 0, 0), kImgOk);
  const quvel::Rect leftRect{0, 0, 1199, 1399}, rightRect{1200, 0, 2399, 1399};
  double angle = 0;
  EXPECT_EQ(deskewRegionImage(layout, &angle, page.get(), rightRect, 2, 0, 1, 1), kSkewNothing);
  EXPECT_EQ(deskewRegionImage(layout, &angle, page.get(), leftRect, 2, 0, 0, 1), kSkewMeasured);
  EXPECT_NEAR(angle, 2.0, 0.1);
  ASSERT_EQ(deskewRegionImage(layout, &angle, page.get(), leftRect, 2, 0, 1, 1), kSkewMeasured);
  EXPECT_EQ(page->width, 2400);
  EXPECT_EQ(deskewRegionImage(layout, &angle, page.get(), leftRect, 2, 0, 0, 1), kSkewStraight);
}

int CountingLayout::layOutTrial(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) const {
  freeFldList(&flds->list[kLayoutAreas]);
  for (const Fld& f : fakeFields) {
    Fld* made = createFld(&flds->list[kLayoutFields]);
    if (made == nullptr) return -111;
    made->x1 = f.x1, made->y1 = f.y1, made->x2 = f.x2, made->y2 = f.y2;
    made->attr.kind = f.attr.kind;
  }
  return 1;
}

TEST_F(SkewTest, SpreadSplitsBetweenItsTextFields) {
  Pict page;
  skewtest::blankPage(page.p, 2000, 1000);
  const quvel::Rect rect{16, 16, 1984, 984};
  auto field = [](std::int32_t x1, std::int32_t x2, std::uint8_t kind) {
    Fld f{};
    f.x1 = x1, f.y1 = 100, f.x2 = x2, f.y2 = 800;
    f.attr.kind = kind;
    return f;
  };
  struct Case {
    std::vector<Fld> fields;
    int result;
    std::int32_t split;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{field(100, 900, 101), field(1100, 1900, 101)}, 1, (16 + 1984) / 2},  // all pictures: the middle
      {{field(300, 900, 0), field(1100, 1700, 0), field(20, 1990, 101)}, 1, (300 + 1700) / 2},
      {{field(300, 310, 0), field(1100, 1700, 0)}, 1, (1100 + 1700) / 2},  // narrower than 3 mm: left out
  };
  for (const Case& c : cases) {
    fakeFields = c.fields;
    quvel::Rect left{}, right{};
    ASSERT_EQ(splitPageHalves(layout, rect, &left, &right, page.get()), c.result);
    if (c.result != 1) continue;
    EXPECT_EQ(left, (quvel::Rect{16, 16, c.split, 984}));
    EXPECT_EQ(right, (quvel::Rect{c.split, 16, 1984, 984}));
  }
}

// Two pages leaning +1 and -1.5 degrees: each half measured on its own.
TEST_F(SkewTest, HalvesOfASpreadMeasureTheirOwnLean) {
  Pict page;
  skewtest::blankPage(page.p, 2800, 1400);
  for (const auto& [x, degrees] : {std::pair{0, 1.0}, std::pair{1400, -1.5}}) {
    Pict half;
    skewtest::blankPage(half.p, 1400, 1400);
    skewtest::drawLetterRows(half.p, Lean{degrees});
    ASSERT_EQ(CreateBlendImage(page.get(), x, 0, half.get(), 0, 0), kImgOk);
  }
  Fld text{};
  text.x1 = 80, text.x2 = 2720, text.y1 = 80, text.y2 = 1300;
  fakeFields = {text};
  double leftAngle = 0, rightAngle = 0;
  quvel::Rect leftRect{}, rightRect{};
  ASSERT_EQ(estimateSkewAngle(layout, &leftAngle, &rightAngle, &leftRect, &rightRect, page.get(), 2, 0, 1, 0, 1),
            kSkewMeasured);
  EXPECT_EQ(leftRect.x2, 1400);
  EXPECT_NEAR(leftAngle, 1.0, 0.1);
  EXPECT_NEAR(rightAngle, -1.5, 0.1);
  fakeFields.clear();
  EXPECT_EQ(estimateHalfSkew(layout, &leftAngle, &rightAngle, &leftRect, &rightRect, page.get(), 2, 0, 0, 1),
            kSkewStraight);
  EXPECT_EQ(leftAngle, 0);
}

}  // namespace
