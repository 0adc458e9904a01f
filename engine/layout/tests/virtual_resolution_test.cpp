// The virtual resolution estimate and the density trial on pictures drawn
// by the tests: rings standing for characters, dots and specks.

#include "engine/layout/regions/virtual_resolution.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/component_grid.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// columns x rows squares of `size` pixels, `pitch` apart, the first at (x,
// y): rings 3 pixels thick (characters) or solid (dots and specks).
struct Marks {
  int x, y, columns, rows, size, pitch;
  bool ring;
  bool ink(int px, int py) const {
    const int dx = px - x, dy = py - y;
    if (dx < 0 || dy < 0 || dx >= columns * pitch || dy >= rows * pitch) return false;
    const int cx = dx % pitch, cy = dy % pitch;
    if (cx >= size || cy >= size) return false;
    return !ring || cx < 3 || cy < 3 || cx >= size - 3 || cy >= size - 3;
  }
};

void drawPage(Pict& page, int width, int height, std::vector<Marks> marks, int dpi = 300) {
  imgtest::make(page.p, width, height, 1, [&](int x, int y) {
    for (const Marks& m : marks) {
      if (m.ink(x, y)) return 1u;
    }
    return 0u;
  }, dpi);
}

std::vector<std::uint8_t> pixelsOf(const CPICT_INFO& p) {
  return {p.pixels, p.pixels + std::size_t(p.bytesPerRow) * p.height};
}

class VirtualResolution : public ::testing::Test {
 protected:
  VirtualResolution() {
    LayoutThresholdInit();
    VLayoutThresholdInit();
  }
};

TEST_F(VirtualResolution, FromTheCharacterSize) {
  struct Case {
    const char* name;
    int size, width;
    std::int16_t dpi;
  };
  const Case cases[] = {
      {"40 pixels are 400 dpi", 40, 1000, 400},
      {"20 pixels on 2000: a = 100, b = 200", 20, 2000, 200},
      {"10 pixels on 2400: the width bound a = 240 wins", 10, 2400, 240},
      {"7 pixels on 400: never below 80", 7, 400, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    drawPage(page, c.width, 600, {{10, 10, c.width / (c.size * 2), 5, c.size, c.size * 2, true}});
    std::int32_t size = 0;
    ASSERT_EQ(estimateCharSizeForDpi(&size, page.get(), PageContext{}), 1);
    EXPECT_EQ(size, c.size);
    std::int16_t dpi = 0;
    ASSERT_EQ(estimateVirtualDpi(&dpi, page.get(), PageContext{}), 1);
    EXPECT_EQ(dpi, c.dpi);
  }
}

TEST_F(VirtualResolution, NothingToMeasure) {
  std::int16_t dpi = 0;
  Pict blank;
  drawPage(blank, 300, 200, {});
  EXPECT_EQ(estimateVirtualDpi(&dpi, blank.get(), PageContext{}), 0);
  EXPECT_EQ(dpi, -1);
  Pict grey;
  imgtest::make(grey.p, 100, 100, 8, [](int, int) { return 0u; });
  dpi = 0;
  EXPECT_EQ(estimateVirtualDpi(&dpi, grey.get(), PageContext{}), 0);
  EXPECT_EQ(dpi, -1);
  EXPECT_EQ(estimateVirtualDpi(&dpi, nullptr, PageContext{}), 0);
  EXPECT_EQ(estimateVirtualDpi(nullptr, blank.get(), PageContext{}), -150);
}

// An ordinary page is measured without a change to its pixels; a crowded
// one (more than 8,000 components) loses its specks below the extraction
// minimum in the picture passed in.
TEST_F(VirtualResolution, OnlyACrowdedPageLosesItsSpecks) {
  const Marks characters{1000, 1000, 20, 10, 30, 45, true};
  const Marks specks{100, 2200, 50, 1, 2, 20, false};
  Pict ordinary;
  drawPage(ordinary, 2400, 2400, {characters, specks});
  const std::vector<std::uint8_t> before = pixelsOf(ordinary.p);
  std::int16_t dpi = 0;
  ASSERT_EQ(estimateVirtualDpi(&dpi, ordinary.get(), PageContext{}), 1);
  EXPECT_EQ(dpi, 300);
  EXPECT_EQ(pixelsOf(ordinary.p), before);

  // 4,500 dots of 5 x 5 and 4,000 of 8 x 8: no size class crowded enough
  // to be dropped at extraction.
  const Marks smallDots{0, 0, 75, 60, 5, 10, false};
  const Marks largeDots{800, 0, 80, 50, 8, 14, false};
  Pict crowded;
  drawPage(crowded, 2400, 2400, {smallDots, largeDots, characters, specks});
  ASSERT_EQ(estimateVirtualDpi(&dpi, crowded.get(), PageContext{}), 1);
  for (int i = 0; i < specks.columns; ++i) {
    EXPECT_EQ(imgtest::pixel(crowded.p, specks.x + i * specks.pitch, specks.y), 0u) << i;
  }
  EXPECT_EQ(imgtest::pixel(crowded.p, smallDots.x, smallDots.y), 1u);
  EXPECT_EQ(imgtest::pixel(crowded.p, largeDots.x, largeDots.y), 1u);
  EXPECT_EQ(imgtest::pixel(crowded.p, characters.x, characters.y), 1u);
}

// Every allocation of the estimate failing in turn: the failure is
// reported, nothing is left allocated and the page is not touched.
TEST_F(VirtualResolution, OutOfMemoryIsReported) {
  Pict page;
  drawPage(page, 600, 300, {{10, 10, 10, 3, 20, 40, true}, {10, 200, 10, 1, 2, 20, false}});
  const std::vector<std::uint8_t> before = pixelsOf(page.p);
  const unsigned long start = quvel::alloc::allocCount();
  std::int16_t dpi = 0;
  ASSERT_EQ(estimateVirtualDpi(&dpi, page.get(), PageContext{}), 1);
  const unsigned long allocations = quvel::alloc::allocCount() - start;
  ASSERT_GT(allocations, 0u);
  for (unsigned long n = 1; n <= allocations; ++n) {
    const std::size_t live = quvel::alloc::allocLiveBlocks();
    int r = 0;
    {
      quvel::alloc::FailNthAllocation failing(n);
      r = estimateVirtualDpi(&dpi, page.get(), PageContext{});
    }
    EXPECT_EQ(r, -111) << "allocation " << n;
    EXPECT_EQ(dpi, -1);
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live) << "allocation " << n;
  }
  EXPECT_EQ(pixelsOf(page.p), before);
}

// ---- Density trial

// The density trial's last steps as a test sets them: the line grouping
// notes its join distance, the picture decision finds `table` (none when
// empty) and answers `pictureDecisionResult`; either may be left out.
struct DensitySteps : NoTrialLayout {
  bool groups = true;
  bool decides = true;
  quvel::Rect table{};
  int pictureDecisionResult = 1;
  mutable std::int32_t joinDistanceSeen = 0;

  int groupOutlineBySizeBand(LayoutState& state, std::int32_t joinDistance) const override {
    if (!groups) return NoTrialLayout::groupOutlineBySizeBand(state, joinDistance);
    joinDistanceSeen = joinDistance;
    return 1;
  }
  int decidePictureCandidates(LayoutState& state) const override {
    if (!decides) return NoTrialLayout::decidePictureCandidates(state);
    if (table.x2 > table.x1) {
      Outline* t = createOutline(&state.tables);
      t->x1 = table.x1, t->y1 = table.y1, t->x2 = table.x2, t->y2 = table.y2;
    }
    return pictureDecisionResult;
  }
};

TEST_F(VirtualResolution, DensityTrialWaitsForTheSegmentation) {
  Pict page;
  drawPage(page, 2000, 2000, {{100, 100, 20, 1, 30, 45, true}});
  std::int16_t decision = 0;
  DensitySteps steps;
  steps.groups = steps.decides = false;
  EXPECT_EQ(estimatePageDensity(&decision, page.get(), PageContext{}, steps), -1);
  EXPECT_EQ(decision, -1);
  steps.groups = true;
  EXPECT_EQ(estimatePageDensity(&decision, page.get(), PageContext{}, steps), -1);
  steps.decides = true;
  EXPECT_EQ(estimatePageDensity(&decision, page.get(), PageContext{}, steps), 1);
  EXPECT_EQ(decision, 2);
}

TEST_F(VirtualResolution, PagesDominatedByTables) {
  DensitySteps steps;
  // At 300 dpi u = 12: the limit on the component area is (50 u)^2 =
  // 360,000; rings of 30 x 30 count 900 each.
  struct Case {
    const char* name;
    int rings;
    quvel::Rect table;
    std::int16_t decision;
  };
  const Case cases[] = {
      {"no table", 20, {}, 2},
      {"little text in a large table", 20, {20, 20, 1819, 1819}, -1},
      {"text of more than (50 u)^2", 500, {20, 20, 1819, 1819}, 2},
      {"text of 60 % of the table area", 20, {0, 0, 149, 199}, 2},
      {"nothing on the page", 0, {20, 20, 1819, 1819}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    drawPage(page, 2000, 2000, {{100, 100, 25, c.rings / 25 + (c.rings % 25 != 0), 30, 45, true}});
    if (c.rings == 20) drawPage(page, 2000, 2000, {{100, 100, 20, 1, 30, 45, true}});
    steps.table = c.table;
    steps.joinDistanceSeen = 0;
    std::int16_t decision = 0;
    ASSERT_EQ(estimatePageDensity(&decision, page.get(), PageContext{}, steps), 1);
    EXPECT_EQ(decision, c.decision);
    // Lines are joined within 80 % of the pitch: the gap of 15 white pixels
    // measures 17, (30 + 17) x 80 / 100.
    if (c.rings > 0) {
      EXPECT_EQ(steps.joinDistanceSeen, 37);
    }
  }
  steps.pictureDecisionResult = -111;
  Pict page;
  drawPage(page, 2000, 2000, {{100, 100, 20, 1, 30, 45, true}});
  std::int16_t decision = 0;
  EXPECT_EQ(estimatePageDensity(&decision, page.get(), PageContext{}, steps), -111);
}

}  // namespace
