// Whole ruled-line detection on drawn pages, the re-detection of a
// rectangle, and the parameters the page-state reset sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/keisen_test_page.h"
#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"

using dorvane::test::NoLeaks;
using keisentest::Line;
using keisentest::linesOf;
using keisentest::makeKeisen;
using keisentest::OwnedLists;
using keisentest::TestPage;

namespace {

// No recogniser is loaded: the detection's size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;

class KeisenDetection : public ::testing::Test {
 protected:
  KeisenDetection() {
    LayoutThresholdInit();
    VLayoutThresholdInit();
    keisenParamInit();
  }
};

// A form at 300 dpi: a table of 4 rows and 5 columns with 3-pixel rules,
// glyph-like shapes in its cells, a dotted rule beside it and a hatched
// patch of 0.8 mm pitch below it.
struct DrawnForm {
  static constexpr std::int32_t kLeft = 300, kTop = 400, kCellW = 360, kCellH = 150, kRule = 3;
  std::vector<std::int32_t> rows, columns;  // top or left pixel of each rule

  void draw(TestPage& page) {
    for (int r = 0; r <= 4; ++r) rows.push_back(kTop + r * kCellH);
    for (int c = 0; c <= 5; ++c) columns.push_back(kLeft + c * kCellW);
    const std::int32_t right = columns.back() + kRule - 1, bottom = rows.back() + kRule - 1;
    for (std::int32_t y : rows) page.fill(kLeft, y, right, y + kRule - 1);
    for (std::int32_t x : columns) page.fill(x, kTop, x + kRule - 1, bottom);
    int kind = 0;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 5; ++c) {
        for (int k = 0; k < 6; ++k) {
          pagetest::drawGlyph(page.image(), kind, columns[c] + 30 + 50 * k, rows[r] + 50);
          kind = (kind + 1) % 6;
        }
      }
    }
    // A dotted rule: 5 x 3 dots every 10 pixels.
    for (std::int32_t x = kLeft; x < right; x += 10) page.fill(x, 200, x + 4, 202);
    // A hatched patch: lines 1 pixel thick every 0.8 mm (9 or 10 pixels).
    for (int k = 0; k * 9.45 < 500; ++k) {
      const auto at = static_cast<std::int32_t>(k * 9.45);
      page.fill(kLeft, bottom + 200 + at, kLeft + 500, bottom + 200 + at);
      page.fill(kLeft + at, bottom + 200, kLeft + at, bottom + 700);
    }
  }
};

// Each line lies on one of the drawn rules: across within the rule's
// thickness, its ends within 2 pixels of the rule's ends.
void expectOnRules(const std::vector<Line>& lines, const std::vector<std::int32_t>& rules, std::int32_t thickness,
                   std::int32_t from, std::int32_t to, bool vertical) {
  ASSERT_EQ(lines.size(), rules.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const Line& l = lines[i];
    const std::int32_t across1 = vertical ? l[0] : l[1], across2 = vertical ? l[2] : l[3];
    const std::int32_t along1 = vertical ? l[1] : l[0], along2 = vertical ? l[3] : l[2];
    EXPECT_GE(std::min(across1, across2), rules[i]);
    EXPECT_LT(std::max(across1, across2), rules[i] + thickness);
    EXPECT_LE(std::abs(along1 - from), 2);
    EXPECT_LE(std::abs(along2 - to), 2);
  }
}

TEST_F(KeisenDetection, ADrawnFormGivesItsRulesAndNothingElse) {
  NoLeaks noLeaks;
  TestPage page(pagetest::kA4Width, pagetest::kA4Height, 300);
  DrawnForm form;
  form.draw(page);
  for (const std::int16_t mode : {kKeisenWholePage, kKeisenBinarization}) {
    SCOPED_TRACE(mode);
    OwnedLists found;
    ASSERT_EQ(extractKeisen(&found.lists, page.record(), mode, noRecogniser), 1);
    const std::vector<Line> h = linesOf(found.lists.horizontal), v = linesOf(found.lists.vertical);
    const std::int32_t right = form.columns.back() + DrawnForm::kRule - 1;
    const std::int32_t bottom = form.rows.back() + DrawnForm::kRule - 1;
    if (mode == kKeisenWholePage) {
      expectOnRules(h, form.rows, DrawnForm::kRule, DrawnForm::kLeft, right, false);
      expectOnRules(v, form.columns, DrawnForm::kRule, DrawnForm::kTop, bottom, true);
    } else {
      // Without the crossing areas the hatched patch keeps its lines.
      EXPECT_GT(h.size(), form.rows.size() + 10);
      EXPECT_GT(v.size(), form.columns.size() + 10);
    }
  }
  // The reduction made for the whole-page pass is released again.
  EXPECT_EQ(page.record()[kKeisenReducedRecord].pixels, nullptr);
}

TEST_F(KeisenDetection, APageWithoutPixelsOrLinesGivesNoLists) {
  NoLeaks noLeaks;
  OwnedLists found(makeKeisen({{0, 0, 100, 0}}), nullptr);
  CPICT_INFO empty[kKeisenImageRecords] = {};
  EXPECT_EQ(extractKeisen(&found.lists, empty, kKeisenWholePage, noRecogniser), 0);
  EXPECT_EQ(numberOfKeisen(found.lists.horizontal), 1);  // untouched

  TestPage page(800, 600, 300);
  pagetest::drawGlyph(page.image(), 0, 100, 100);
  for (const std::int16_t mode : {kKeisenWholePage, kKeisenRegion, kKeisenBinarization}) {
    EXPECT_EQ(extractKeisen(&found.lists, page.record(), mode, noRecogniser), 1);
    EXPECT_EQ(found.lists.horizontal, nullptr);
    EXPECT_EQ(found.lists.vertical, nullptr);
  }
}

TEST_F(KeisenDetection, MemoryRunningOutLeavesNoListsAndNoLeaks) {
  NoLeaks noLeaks;
  TestPage page(1200, 900, 300);
  page.fill(100, 100, 1000, 102);
  page.fill(100, 100, 102, 800);
  page.fill(100, 800, 1000, 802);
  pagetest::drawGlyph(page.image(), 3, 300, 300);
  const unsigned long before = quvel::alloc::allocCount();
  {
    OwnedLists found;
    ASSERT_EQ(extractKeisen(&found.lists, page.record(), kKeisenWholePage, noRecogniser), 1);
    ASSERT_EQ(numberOfKeisen(found.lists.horizontal), 2);
  }
  const unsigned long allocations = quvel::alloc::allocCount() - before;
  for (unsigned long nth = 1; nth <= allocations; nth += std::max(1ul, allocations / 60)) {
    SCOPED_TRACE(nth);
    OwnedLists found;
    int result;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      result = extractKeisen(&found.lists, page.record(), kKeisenWholePage, noRecogniser);
    }
    if (result == -111) {
      EXPECT_EQ(found.lists.horizontal, nullptr);
      EXPECT_EQ(found.lists.vertical, nullptr);
    } else {
      EXPECT_EQ(result, 1);
    }
  }
}

// A page with a frame of 3-pixel rules: (100..1000) x (100..800).
void drawFrame(TestPage& page) {
  page.fill(100, 100, 1000, 102);
  page.fill(100, 800, 1000, 802);
  page.fill(100, 100, 102, 802);
  page.fill(998, 100, 1000, 802);
}

TEST_F(KeisenDetection, RedetectionReplacesTheLinesOfTheRectangle) {
  NoLeaks noLeaks;
  TestPage page(1200, 900, 300);
  drawFrame(page);
  normalizeKeisenParam(300);
  // The page's lists: a stale line inside the rectangle, a line crossing it.
  OwnedLists pageLines(makeKeisen({{300, 400, 500, 400}, {0, 850, 1100, 850}}), nullptr);
  quvel::Rect rect{50, 50, 1300, 1000};  // clipped to the image
  ASSERT_EQ(redetectKeisenInRect(&pageLines.lists, page.record(), &rect, kKeisenWholePage, 0, noRecogniser), 1);
  EXPECT_EQ(rect, (quvel::Rect{50, 50, page.image().bytesPerRow * 8 - 1, 899}));
  const std::vector<Line> h = linesOf(pageLines.lists.horizontal);
  // The frame in page coordinates, the line reaching in cut at the
  // rectangle, the stale line gone.
  EXPECT_EQ(h, (std::vector<Line>{{100, 100, 1001, 100}, {100, 800, 1001, 800}, {0, 850, 50, 850}}));
  EXPECT_EQ(numberOfKeisen(pageLines.lists.vertical), 2);
}

TEST_F(KeisenDetection, RedetectionOnlyRemovesWithTheRemoveFlags) {
  NoLeaks noLeaks;
  TestPage page(1200, 900, 300);
  drawFrame(page);
  normalizeKeisenParam(300);
  for (const std::int8_t flag : {kKeisenRemoveOnly, kKeisenRemoveOnlyToo}) {
    OwnedLists pageLines(makeKeisen({{300, 400, 500, 400}, {0, 450, 700, 450}}), makeKeisen({{350, 0, 350, 890}}));
    quvel::Rect rect{200, 300, 600, 600};
    ASSERT_EQ(redetectKeisenInRect(&pageLines.lists, page.record(), &rect, kKeisenWholePage, flag, noRecogniser), 1);
    EXPECT_EQ(linesOf(pageLines.lists.horizontal), (std::vector<Line>{{0, 450, 200, 450}, {600, 450, 700, 450}}));
    EXPECT_EQ(linesOf(pageLines.lists.vertical), (std::vector<Line>{{350, 0, 350, 300}, {350, 600, 350, 890}}));
  }
}

TEST_F(KeisenDetection, AFailedRedetectionLeavesThePagesLinesAsTheyWere) {
  NoLeaks noLeaks;
  TestPage page(1200, 900, 300);
  drawFrame(page);
  normalizeKeisenParam(300);
  const std::vector<Line> before{{300, 400, 500, 400}, {0, 450, 700, 450}};
  OwnedLists pageLines(makeKeisen(before), nullptr);
  quvel::Rect rect{200, 300, 600, 600};
  int result;
  {
    quvel::alloc::FailNthAllocation fail(1);  // the copy of the rectangle
    result = redetectKeisenInRect(&pageLines.lists, page.record(), &rect, kKeisenWholePage, 0, noRecogniser);
  }
  EXPECT_EQ(result, -111);
  EXPECT_EQ(linesOf(pageLines.lists.horizontal), before);
}

}  // namespace
