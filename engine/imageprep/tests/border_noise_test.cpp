#include "engine/imageprep/border_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/imageprep/bit_blocks.h"
#include "engine/imageprep/border_search.h"
#include "engine/imageprep/run_group_filters.h"
#include "platform/alloc/alloc.h"
#include "records/keisen.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

void box(CPICT_INFO& p, int x1, int y1, int x2, int y2) {
  const quvel::Rect r{x1, y1, x2, y2};
  fillImageRect(&p, &r);
}

int blackIn(const CPICT_INFO& p, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += imgtest::pixel(p, x, y) != 0;
  }
  return n;
}

// A white page at 300 dpi with lines of ring-shaped characters (24 x 30,
// 10 apart, lines 50 apart) between columns x1..x2 and rows y1..y2, the
// lines rising by `slope` degrees to the right. A sloping page staggers its
// lines, so that neither its rows nor its columns leave gaps.
void textPage(CPICT_INFO& p, int w, int h, int x1, int x2, int y1, int y2, double slope = 0) {
  imgtest::make(p, w, h, 1, [](int, int) { return 0u; });
  const double t = std::tan(slope * 3.14159265358979 / 180.0);
  int line = 0;
  for (int y = y1; y + 30 <= y2; y += 50, ++line) {
    const int indent = slope != 0 ? line * 13 % 34 : 0;
    for (int x = x1 + indent; x + 24 <= x2; x += 34) {
      const int top = y - int(std::lround((x - w / 2) * t));
      if (top < 0 || top + 29 >= h) continue;
      box(p, x, top, x + 23, top + 3);
      box(p, x, top + 26, x + 23, top + 29);
      box(p, x, top, x + 3, top + 29);
      box(p, x + 20, top, x + 23, top + 29);
    }
  }
}

// Two active ruled lines of a page: a horizontal one inside its text block
// (from x1 to x2 on row y) and a vertical one in column x, outside it.
class PageRules {
 public:
  PageRules(std::int32_t x1, std::int32_t x2, std::int32_t y, std::int32_t x) {
    inside_ = createKeisen(&lists_.horizontal);
    outside_ = createKeisen(&lists_.vertical);
    if (inside_ == nullptr || outside_ == nullptr) return;
    inside_->x1 = x1, inside_->x2 = x2, inside_->y1 = inside_->y2 = y, inside_->flag = 1;
    outside_->x1 = outside_->x2 = x, outside_->y1 = y - 50, outside_->y2 = y + 50, outside_->flag = 1;
  }
  ~PageRules() {
    freeKeisenList(&lists_.horizontal);
    freeKeisenList(&lists_.vertical);
  }
  PageRules(const PageRules&) = delete;
  PageRules& operator=(const PageRules&) = delete;
  KeisenLists* lists() { return &lists_; }
  // "1" for each active line, the inside one first.
  std::string active() const { return std::string{inside_->flag != 0 ? '1' : '0', outside_->flag != 0 ? '1' : '0'}; }

 private:
  KeisenLists lists_{};
  Keisen* inside_ = nullptr;
  Keisen* outside_ = nullptr;
};

using BorderNoise = ::testing::Test;

TEST_F(BorderNoise, BlackBandAlongTheLeftEdgeIsFoundAndCleared) {
  Pict page;
  textPage(page.p, 1000, 1400, 100, 850, 150, 1250);
  box(page.p, 0, 0, 39, 1399);
  int left = 0, right = 0, top = 0, bottom = 0;
  PageRules rules(200, 600, 500, 10);
  ASSERT_EQ(removeBorderNoise(page.get(), 1, &left, &right, &top, &bottom, rules.lists()), kBorderNoiseOk);
  EXPECT_GE(left, 30);  // inside the band or just past it, before the text
  EXPECT_LT(left, 100);
  EXPECT_EQ(blackIn(page.p, 0, 0, 39, 1399), 0);
  EXPECT_GT(blackIn(page.p, 100, 150, 850, 1250), 0);
  EXPECT_EQ(right, 1000);
  EXPECT_EQ(rules.active(), "10");  // the ruled line in the band is off
}

// A dark band along the bottom edge that a turned page leaves tilted (80
// rows across the page, 40 solid, so no row is dark), fading upwards into
// specks: the band and its specks go, the last text line above stays.
TEST_F(BorderNoise, TiltedBottomBandGoesWithItsSpecks) {
  Pict page;
  textPage(page.p, 1000, 1400, 100, 850, 150, 1250);
  for (int x = 0; x < 1000; ++x) {
    const int solid = 1300 + x * 8 / 100;
    for (int y = solid - 40; y < 1400; ++y) {
      if (y >= solid ? y <= solid + 40 : imgtest::noise(x, y) % 32 == 0) box(page.p, x, y, x, y);
    }
  }
  const int text = blackIn(page.p, 0, 150, 999, 1229);
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(removeBorderNoise(page.get(), 1, &left, &right, &top, &bottom, nullptr), kBorderNoiseOk);
  EXPECT_GT(bottom, 1229);
  EXPECT_LE(bottom, 1260);
  EXPECT_EQ(blackIn(page.p, 0, 1260, 999, 1399), 0);
  EXPECT_EQ(blackIn(page.p, 0, 150, 999, 1229), text);
}

TEST_F(BorderNoise, WithoutEraseThePageStays) {
  Pict page, before;
  textPage(page.p, 1000, 1400, 100, 850, 150, 1250);
  box(page.p, 0, 0, 39, 1399);
  ASSERT_EQ(MICopyCPictToCPict(page.get(), before.get()), kImgOk);
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(removeBorderNoise(page.get(), 0, &left, &right, &top, &bottom, nullptr), kBorderNoiseOk);
  EXPECT_TRUE(imgtest::samePixels(page.p, before.p));
}

// The skewed search answers 0 for a left border it does not find, the
// straight one -1: a skewed portrait page takes the skewed search, the same
// page turned landscape never does.
TEST_F(BorderNoise, OnlyPortraitPagesTakeTheSkewedSearch) {
  Pict portrait, landscape;
  textPage(portrait.p, 1000, 1400, 150, 850, 250, 1150, 5.0);
  textPage(landscape.p, 1400, 1000, 250, 1150, 150, 850, 5.0);
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(removeBorderNoise(portrait.get(), 0, &left, &right, &top, &bottom, nullptr), kBorderNoiseOk);
  EXPECT_EQ(left, 0);
  ASSERT_EQ(removeBorderNoise(landscape.get(), 0, &left, &right, &top, &bottom, nullptr), kBorderNoiseOk);
  EXPECT_EQ(left, -1);
}

TEST_F(BorderNoise, WrongKindAndOutOfMemoryLeaveThePage) {
  Pict grey;
  imgtest::make(grey.p, 40, 60, 8, [](int, int) { return 0u; });
  int left = 0, right = 0, top = 0, bottom = 0;
  EXPECT_EQ(removeBorderNoise(grey.get(), 1, &left, &right, &top, &bottom, nullptr), kBorderNoiseWrongKind);

  if (!quvel::alloc::allocChecksEnabled()) GTEST_SKIP() << "allocation failures need the allocator's checks";
  Pict page, before;
  textPage(page.p, 300, 420, 40, 260, 40, 380);
  box(page.p, 0, 0, 29, 419);
  ASSERT_EQ(MICopyCPictToCPict(page.get(), before.get()), kImgOk);
  PageRules rules(60, 200, 200, 2000);  // the vertical one past the page's right edge
  int failures = 0;
  for (unsigned long nth = 1; nth < 400; ++nth) {
    quvel::alloc::allocFailNth(nth);
    const int r = removeBorderNoise(page.get(), 1, &left, &right, &top, &bottom, rules.lists());
    quvel::alloc::allocFailNth(0);
    if (r == kBorderNoiseOk) break;
    ASSERT_EQ(r, kBorderNoiseNoMemory) << "allocation " << nth;
    EXPECT_TRUE(imgtest::samePixels(page.p, before.p)) << "allocation " << nth;
    EXPECT_EQ(rules.active(), "11") << "allocation " << nth;
    ++failures;
  }
  EXPECT_GT(failures, 3);
  EXPECT_EQ(rules.active(), "10");  // only the run that succeeded deactivates ruled lines
}

// findLeftBorder on column counts of a page 1000 wide and 1400 high: a band
// of `width` columns at 1200 black (not page-high, so the dark-edge shortcut
// stays out), text of 660 black from column 100.
TEST(BorderSearch, LeftBandNarrowerThan21ColumnsIsNoBorder) {
  struct Band {
    int width;
    int left;
  };
  const Band cases[] = {{40, 40 + (100 - 40) / 4}, {21, 21 + (100 - 21) / 4}, {20, -1}, {0, -1}};
  const BorderThresholds t = borderThresholds(1000, 1400);
  for (const Band& c : cases) {
    std::vector<std::int32_t> counts(1000, 0);
    for (int x = 0; x < c.width; ++x) counts[x] = 1200;
    for (int x = 100; x < 850; ++x) counts[x] = 660;
    EXPECT_EQ(findLeftBorder(counts.data(), 1000, 1400, t.hA, t.hB, t.hC), c.left) << c.width;
    // The mirrored page gives the mirrored right border.
    std::vector<std::int32_t> mirrored(counts.rbegin(), counts.rend());
    const int right = findRightBorder(mirrored.data(), 1000, 1400, t.hA, t.hB, t.hC);
    EXPECT_EQ(right, c.left == -1 ? 1000 : 999 - c.left) << c.width;
  }
}

TEST(BorderSearch, TopAndBottomBordersEncloseTheText) {
  // Row counts of a page 1000 wide and 1400 high: text lines of 500 black,
  // rows 150..179, 200..229, ..., the last ending at row 1229.
  std::vector<std::int32_t> counts(1400, 0);
  for (int y = 150; y < 1230; y += 50) {
    for (int r = y; r < y + 30; ++r) counts[r] = 500;
  }
  const BorderThresholds t = borderThresholds(1000, 1400);
  EXPECT_EQ(findTopBorder(counts.data(), 1000, 1000, 1400, t.wA, t.wB), 149);
  EXPECT_EQ(findBottomBorder(counts.data(), 1000, 1400, t.wA, t.wB), 1231);
  // A black band over rows 20..60 above the text: the top moves past it.
  for (int y = 20; y <= 60; ++y) counts[y] = 1000;
  EXPECT_EQ(findTopBorder(counts.data(), 1000, 1000, 1400, t.wA, t.wB), 149);
  // A dark band over the last 100 rows: the bottom is its light row.
  for (int y = 1300; y < 1400; ++y) counts[y] = 990;
  EXPECT_EQ(findBottomBorder(counts.data(), 1000, 1400, t.wA, t.wB), 1299);
}

// findBottomDustBand on row counts of a page 1000 wide and 1400 high
// (characters 30 high): text lines of 500 black, rows 150..179, 200..229, ...
// up to row `textEnd`, and below them a block of `dust` rows of 10 black over
// `solid` rows of `dark` black from row `from`, blank over rows
// from + 10 .. from + 10 + gap - 1.
TEST(BorderSearch, DustyBottomBandNeedsItsInkToGrowTowardsTheEdge) {
  struct Block {
    const char* what;
    int textEnd, from, dust, solid, dark, gap;
    int bottom;
  };
  const Block cases[] = {
      {"dust over a band", 1230, 1300, 40, 50, 400, 0, (1229 + 1300 + 1) / 2},
      {"a gap of 3 rows inside", 1230, 1300, 40, 50, 400, 3, (1229 + 1300 + 1) / 2},
      {"a gap of 4 rows splits it", 1230, 1300, 40, 50, 400, 4, (1309 + 1314 + 1) / 2},
      {"no block", 1230, 1300, 0, 0, 0, 0, 1400},
      {"an even block (a table)", 1230, 1260, 0, 100, 400, 0, 1400},
      {"lower than two lines", 1230, 1340, 20, 30, 400, 0, 1400},
      {"starting above the last eighth", 1130, 1180, 40, 50, 400, 0, 1400},
      {"dust touching the last line", 1280, 1282, 40, 50, 400, 0, 1400},
  };
  for (const Block& c : cases) {
    std::vector<std::int32_t> counts(1400, 0);
    for (int y = 150; y + 30 <= c.textEnd; y += 50) {
      for (int r = y; r < y + 30; ++r) counts[r] = 500;
    }
    for (int r = c.from; r < c.from + c.dust; ++r) counts[r] = 10;
    for (int r = c.from + c.dust; r < c.from + c.dust + c.solid; ++r) counts[r] = c.dark;
    for (int r = c.from + 10; r < c.from + 10 + c.gap; ++r) counts[r] = 0;
    EXPECT_EQ(findBottomDustBand(counts.data(), 1400, 30), c.bottom) << c.what;
  }
  // Without a character height nothing is taken.
  std::vector<std::int32_t> band(1400, 0);
  for (int r = 1300; r < 1390; ++r) band[r] = r < 1340 ? 10 : 400;
  band[200] = 500;
  EXPECT_EQ(findBottomDustBand(band.data(), 1400, 0), 1400);
}

// narrowToSideDustBands on column counts of a page 1000 wide (characters 30
// wide): a block of text columns, and a band of 20 columns of 10 black
// (dust) and 50 of 600 (solid) at an edge, the solid part at the edge.
TEST(BorderSearch, DustySideBandsNarrowTheSidesAndSpareTextColumns) {
  const int none = -1;
  struct Page {
    const char* what;
    int leftBand, rightBand;  // where a band starts from its edge inwards, none
    bool vertical;            // text lines 30 wide, 20 apart, from 950 leftwards
    int left, right;
  };
  const Page cases[] = {
      {"a band at the right", none, 930, false, -1, (850 + 930 + 1) / 2},
      {"a band at the left", 69, none, false, 999 - (999 - 69 + 999 - 150 + 1) / 2, 1000},
      {"bands at both sides", 69, 930, false, 999 - (999 - 69 + 999 - 150 + 1) / 2, (850 + 930 + 1) / 2},
      {"no band", none, none, false, -1, 1000},
      {"vertical lines to the right edge", none, none, true, -1, 1000},
  };
  for (const Page& c : cases) {
    std::vector<std::int32_t> counts(1000, 0);
    if (c.vertical) {
      for (int x = 950; x >= 150; x -= 50) {
        for (int k = x; k < x + 30; ++k) counts[k] = 800;
      }
    } else {
      for (int x = 150; x <= 850; ++x) counts[x] = 300;
    }
    if (c.rightBand != none) {
      for (int x = c.rightBand; x < 1000; ++x) counts[x] = x < c.rightBand + 20 ? 10 : 600;
    }
    if (c.leftBand != none) {
      for (int x = c.leftBand; x >= 0; --x) counts[x] = x > c.leftBand - 20 ? 10 : 600;
    }
    int left = -1, right = 1000;
    ASSERT_TRUE(narrowToSideDustBands(counts.data(), 1000, 30, left, right));
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_EQ(right, c.right) << c.what;
  }
}

TEST(BorderSearch, EdgeBandsOfTheSmearedPageAreCleared) {
  Pict smeared;
  imgtest::make(smeared.p, 400, 500, 1, [](int, int) { return 0u; });
  box(smeared.p, 0, 10, 399, 40);     // dark rows across the top
  box(smeared.p, 50, 200, 349, 220);  // a smeared text line
  box(smeared.p, 0, 470, 399, 499);   // dark rows down to the bottom edge
  box(smeared.p, 0, 300, 399, 305);   // a dark rule away from the edges
  ASSERT_EQ(removeEdgeBands(smeared.get()), kBorderNoiseOk);
  EXPECT_EQ(blackIn(smeared.p, 0, 0, 399, 60), 0);
  EXPECT_EQ(blackIn(smeared.p, 0, 462, 399, 499), 0);
  EXPECT_EQ(blackIn(smeared.p, 50, 200, 349, 220), 300 * 21);
  EXPECT_EQ(blackIn(smeared.p, 0, 300, 399, 305), 400 * 6);
}

TEST(BorderSearch, StripTestsPreferACalmInsideStrip) {
  Pict noisy;
  imgtest::make(noisy.p, 200, 100, 1,
                [](int x, int y) { return (x < 40 || x >= 160) && imgtest::noise(x, y) % 3 == 0 ? 1u : 0u; });
  EXPECT_TRUE(leftStripTest(noisy.p, 40));
  EXPECT_TRUE(rightStripTest(noisy.p, 160));
  Pict calm;
  imgtest::make(calm.p, 200, 100, 1, [](int, int) { return 0u; });
  EXPECT_FALSE(leftStripTest(calm.p, 40));
  EXPECT_FALSE(rightStripTest(calm.p, 160));
  EXPECT_FALSE(leftStripTest(calm.p, 2));  // no outside strip
  // Parity by definition: an isolated pixel makes its four neighbours odd.
  Pict dot;
  imgtest::make(dot.p, 20, 10, 1, [](int x, int y) { return x == 9 && y == 5 ? 1u : 0u; });
  EXPECT_EQ(stripParityCount(dot.p, 1, 18), 4);
}

// The top and bottom from the whole rows' counts less the columns outside
// the side borders: the same borders as counted between them, for borders
// at the edges, inside them, past them and crossed.
TEST(BorderSearch, TopAndBottomFromTheWholeRowsMatchACountBetweenTheBorders) {
  Pict smeared;
  imgtest::make(smeared.p, 203, 260, 1, [](int x, int y) {
    const bool band = y < 12 || y > 240;  // dark rows at the top and bottom
    return (band || (y > 40 && y < 220 && x > 15 && x < 190)) && imgtest::noise(x, y) % 4 != 0 ? 1u : 0u;
  });
  std::vector<std::int32_t> whole(260, 0);
  const quvel::Rect all{0, 0, 202, 259};
  countBlackByRow(whole.data(), smeared.get(), &all);
  const BorderThresholds t = borderThresholds(203, 260);
  const std::pair<int, int> sides[] = {{-1, 203}, {0, 203}, {17, 188}, {64, 65}, {120, 80}, {-5, 150}};
  for (const auto& [left, right] : sides) {
    PageBorders counted{left, right, -1, 260}, fromWhole{left, right, -1, 260};
    ASSERT_EQ(findTopBottomBorders(smeared.p, t, counted), kBorderOk);
    ASSERT_EQ(findTopBottomBorders(smeared.p, t, fromWhole, whole.data()), kBorderOk);
    EXPECT_EQ(fromWhole.top, counted.top) << left << ".." << right;
    EXPECT_EQ(fromWhole.bottom, counted.bottom) << left << ".." << right;
  }
}

// The page copy is asked for only when a strip beside a side border is
// tested, once for both, and its absence is a memory failure.
TEST(BorderSearch, SideBordersAskForThePageCopyOnlyToTestAStrip) {
  Pict page;  // speckle outside columns 10..189
  imgtest::make(page.p, 200, 100, 1,
                [](int x, int y) { return (x < 10 || x >= 190) && imgtest::noise(x, y) % 3 == 0 ? 1u : 0u; });
  Pict smeared;  // text in the middle, nothing near the edges
  imgtest::make(smeared.p, 200, 100, 1, [](int x, int) { return x >= 60 && x < 140 ? 1u : 0u; });
  int asked = 0;
  const auto copy = [&]() -> const CPICT_INFO* {
    ++asked;
    return page.get();
  };
  PageBorders b{-1, 200, -1, 100};
  ASSERT_EQ(refineSideBorders(smeared.p, copy, b), kBorderOk);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(b.left, -1);
  // Ink along both edges and an empty column inside each: both strips tested.
  Pict edged;
  imgtest::make(edged.p, 200, 100, 1, [](int x, int) { return x < 10 || x >= 190 || (x >= 60 && x < 140) ? 1u : 0u; });
  ASSERT_EQ(refineSideBorders(edged.p, copy, b), kBorderOk);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.right, 190);
  EXPECT_EQ(refineSideBorders(edged.p, [] { return static_cast<const CPICT_INFO*>(nullptr); }, b), kBorderNoMemory);
}

TEST(BorderSearch, StripParityCountsEveryOddPixel) {
  // Speckle over strips on and off the byte grid, some of many words, one
  // up to the column before the last (whose row padding is set): each pixel
  // of rows 1..height-2 counts when its four neighbours hold an odd number
  // of black pixels.
  Pict page;
  imgtest::make(page.p, 301, 12, 1, [](int x, int y) { return imgtest::noise(x, y, 5) % 3 == 0 ? 1u : 0u; });
  for (int y = 0; y < page->height; ++y) {
    for (int x = page->width; x < page->bytesPerRow * 8; ++x) imgtest::setPixel(page.p, x, y, 1);
  }
  const auto ink = [&](int x, int y) { return x >= 0 && x < page->bytesPerRow * 8 ? imgtest::pixel(page.p, x, y) : 0u; };
  const int strips[][2] = {{1, 299}, {8, 71}, {3, 66}, {64, 200}, {130, 137}, {17, 18}};
  for (const auto& strip : strips) {
    std::int64_t want = 0;
    for (int y = 1; y + 1 < page->height; ++y) {
      for (int x = strip[0]; x <= strip[1]; ++x) want += (ink(x - 1, y) ^ ink(x + 1, y) ^ ink(x, y - 1) ^ ink(x, y + 1)) & 1;
    }
    EXPECT_EQ(stripParityCount(page.p, strip[0], strip[1]), want) << strip[0] << ".." << strip[1];
  }
}

TEST(RunGroupFilter, KeepsComponentsInsideTheSizeWindow) {
  struct Shape {
    int w, h;
    bool kept;
  };
  const Shape shapes[] = {{10, 10, false}, {50, 50, true},  {120, 30, false}, {18, 40, false},
                          {19, 19, true},  {104, 104, true}, {30, 105, false}};
  Pict p;
  imgtest::make(p.p, 1000, 200, 1, [](int, int) { return 0u; });
  int x = 5, keptCount = 0;
  for (const Shape& s : shapes) {
    box(p.p, x, 5, x + s.w - 1, 5 + s.h - 1);
    x += s.w + 10;
    keptCount += s.kept;
  }
  RunGroup* list = nullptr;
  ASSERT_EQ(eraseRunGroupsOutsideSize(p.get(), 105, 105, 18, 18, &list), kRunFilterOk);
  int listed = 0;
  for (const RunGroup* g = list->next; g != list; g = g->next) ++listed;
  EXPECT_EQ(listed, keptCount);
  x = 5;
  for (const Shape& s : shapes) {
    EXPECT_EQ(blackIn(p.p, x, 5, x + s.w - 1, 5 + s.h - 1) > 0, s.kept) << s.w << " x " << s.h;
    x += s.w + 10;
  }
  freeRunGroupList(&list);
}

// The kept components counted from their runs give the counts of the
// picture the filter erases, and listing them leaves the picture as it was.
TEST(RunGroupFilter, CountsOfTheListedComponentsAreThoseOfTheErasedPicture) {
  Pict page, erased, before;
  imgtest::make(page.p, 301, 160, 1, [](int x, int y) { return (x * 7 + y * 3) % 11 < 4 && x % 37 > 3 ? 1u : 0u; });
  box(page.p, 10, 10, 60, 60);      // kept
  box(page.p, 100, 20, 140, 150);   // too high
  box(page.p, 250, 100, 300, 140);  // kept, up to the last column
  ASSERT_EQ(MICopyCPictToCPict(page.get(), erased.get()), kImgOk);
  ASSERT_EQ(MICopyCPictToCPict(page.get(), before.get()), kImgOk);
  RunGroup* erasedList = nullptr;
  ASSERT_EQ(eraseRunGroupsOutsideSize(erased.get(), 105, 105, 18, 18, &erasedList), kRunFilterOk);
  freeRunGroupList(&erasedList);
  const int W = page.p.width, H = page.p.height;
  std::vector<std::int32_t> wantColumns(W), wantRows(H), columns(W), rows(H);
  const quvel::Rect all{0, 0, W - 1, H - 1};
  countBlackByColumn(wantColumns.data(), erased.get(), &all);
  countBlackByRow(wantRows.data(), erased.get(), &all);

  RunGroup* list = nullptr;
  ASSERT_EQ(listRunGroupsInsideSize(page.get(), 105, 105, 18, 18, &list), kRunFilterOk);
  countRunGroupBlack(list, W, H, columns.data(), rows.data());
  freeRunGroupList(&list);
  EXPECT_EQ(columns, wantColumns);
  EXPECT_EQ(rows, wantRows);
  EXPECT_GT(wantColumns[W - 1], 0);
  EXPECT_TRUE(imgtest::samePixels(page.p, before.p));
}

TEST(DeactivateRulesOutsideRect, RulesOutsideTheRectangleAreSwitchedOff) {
  KeisenLists rules{allocKeisen(), allocKeisen()};
  ASSERT_NE(rules.horizontal, nullptr);
  ASSERT_NE(rules.vertical, nullptr);
  rules.horizontal->next = rules.horizontal->prev = rules.horizontal;
  rules.vertical->next = rules.vertical->prev = rules.vertical;
  Keisen* inside = allocKeisen();
  Keisen* outside = allocKeisen();
  ASSERT_TRUE(inside && outside);
  *inside = Keisen{rules.horizontal, 10, 200, 50, 50, 0, 1, rules.horizontal};
  rules.horizontal->next = rules.horizontal->prev = inside;
  *outside = Keisen{rules.vertical, 500, 500, 10, 300, 0, 1, rules.vertical};
  rules.vertical->next = rules.vertical->prev = outside;
  EXPECT_EQ(deactivateRulesOutsideRect(&rules, 0, 400, 0, 400), 1);
  EXPECT_EQ(inside->flag, 1);
  EXPECT_EQ(outside->flag, 0);
  freeKeisen(inside);
  freeKeisen(outside);
  freeKeisen(rules.horizontal);
  freeKeisen(rules.vertical);
}

}  // namespace
