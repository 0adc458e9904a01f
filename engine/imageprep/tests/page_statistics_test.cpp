/*
 * Exercises the page statistics on small generated pictures whose expected numbers can be worked
 * out by hand: the mode of a value list, the typical character height, the writing direction with
 * its sizes, and the binary preparation steps. The full measurements go through one helper that
 * collects the return value and the output parameters, so the tests compare plain fields.
 */
#include "engine/imageprep/page_statistics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/imageprep/tests/book_pages.h"
#include "engine/imageprep/text_area.h"

namespace {

using imgtest::Pict;

TEST(ModeOfValues, TiesAverageAndSingletonsGiveZero) {
  struct Case {
    std::vector<int> values;
    int mode;
  };
  // 33 and 31 both occur twice, so the result is their average, 32. Three different values give 0,
  // yet a lone value is its own mode.
  const Case cases[] = {{{33, 31, 30, 33, 31}, 32}, {{30, 31, 33}, 0}, {{40}, 40}, {{}, 0}, {{5, 7, 7, 9}, 7}};
  for (Case c : cases) EXPECT_EQ(modeOfValues(c.values.data(), int(c.values.size())), c.mode);
}

TEST(TypicalCharHeight, HeightsOnTheWindowBoundsAreNotCounted) {
  Pict p;
  imgtest::make(p.p, 16, 16, 1, [](int, int) { return 0u; }, 400);
  ASSERT_EQ(charWindowLower(400), 28);
  ASSERT_EQ(charWindowUpper(400), 168);
  BoxSizeNode* chain = nullptr;
  // 28 and 168 occur three times each and 50 only twice, so counting the bounds would change the
  // result. Each node is put before the former head.
  for (int h : {28, 28, 28, 168, 168, 168, 50, 50, 61}) chain = new BoxSizeNode{10, h, 0, 0, 0, 0, chain};
  EXPECT_EQ(typicalCharHeight(&p.p, chain), 50);
  freeBoxSizeNodes(&chain);
  EXPECT_EQ(chain, nullptr);
  // No repeated height: the mean of the heights inside the window.
  for (int h : {40, 61}) chain = new BoxSizeNode{10, h, 0, 0, 0, 0, chain};
  // (40 + 61) / 2 is 50.5, and the fraction is dropped.
  EXPECT_EQ(typicalCharHeight(&p.p, chain), 50);
  freeBoxSizeNodes(&chain);
}

struct Stats {
  int size;
  std::int16_t width = 0, height = 0, direction = -1;
};

// Direction 4 leaves the decision to the measurement, while 0 imposes horizontal writing.
Stats measure(const CPICT_INFO& page, int direction) {
  Pict filtered;
  Stats s{0};
  s.size = measureCharStatistics(&page, direction, &s.width, &s.height, &s.direction, &filtered.p);
  return s;
}

TEST(MeasureCharStatistics, HorizontalLinesGiveRowGapsAndTheCharacterSize) {
  Pict page;
  booktest::textPage(page.p, 1200, 800, {});
  const Stats s = measure(page.p, 4);
  EXPECT_EQ(s.size, 30);
  EXPECT_EQ(s.height, 30);
  EXPECT_EQ(s.width, 24);
  EXPECT_EQ(s.direction, kWritingHorizontal);
}

TEST(MeasureCharStatistics, VerticalColumnsAndAGivenDirection) {
  // Columns of characters 34 apart vertically, 80 apart horizontally and
  // staggered: the column profile has gaps, the rows none.
  Pict page;
  imgtest::make(page.p, 900, 1000, 1, [](int, int) { return 0u; });
  // The shift of 17 is half the pitch of 34, so characters of one column cover the row gaps of the
  // next. Characters 24 wide at a pitch of 80 leave column gaps of 56.
  for (int x = 100, i = 0; x < 800; x += 80, ++i) {
    for (int y = 100 + i % 2 * 17; y + 30 < 900; y += 34) booktest::ring(page.p, x, y);
  }
  Stats s = measure(page.p, 4);
  EXPECT_EQ(s.direction, kWritingVertical);
  EXPECT_EQ(s.width, 56);  // the mean column gap beats the mean width
  s = measure(page.p, 0);
  EXPECT_EQ(s.direction, kWritingHorizontal);
  EXPECT_EQ(s.width, 24);  // a given horizontal direction keeps the mean width
}

TEST(MeasureCharStatistics, BlankPageIsNoFailure) {
  Pict page;
  imgtest::make(page.p, 300, 200, 1, [](int, int) { return 0u; });
  const Stats s = measure(page.p, 4);
  EXPECT_EQ(s.size, 0);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.direction, kWritingUndecided);
}

TEST(DecideDirectionBySmearing, LinesJoinAlongTheirDirection) {
  // Lines 30 apart: the column smear (24) does not join them.
  booktest::Lines l;
  l.pitch = 60;
  Pict page;
  booktest::textPage(page.p, 1200, 800, l);
  std::int16_t d = -1;
  EXPECT_EQ(decideDirectionBySmearing(&page.p, 24, 30, 30, &d), 1);
  EXPECT_EQ(d, kWritingHorizontal);
  Pict blank;
  imgtest::make(blank.p, 200, 200, 1, [](int, int) { return 0u; });
  // An undecided page also returns 1, so only the direction tells the cases apart. It still holds
  // the horizontal result here and must be overwritten.
  EXPECT_EQ(decideDirectionBySmearing(&blank.p, 24, 30, 30, &d), 1);
  EXPECT_EQ(d, kWritingUndecided);
}

TEST(MakeBinaryWorkImage, DepthsAndRefusal) {
  Pict grey, work, refused, four;
  imgtest::make(grey.p, 120, 80, 8, [](int x, int y) { return (x / 10 + y / 10) % 3 == 0 ? 20u : 235u; });
  ASSERT_EQ(makeBinaryWorkImage(&grey.p, &work.p), kStatsOk);
  EXPECT_EQ(work->bitsPerPixel, 1);
  EXPECT_EQ(work->width, 120);
  imgtest::make(four.p, 16, 16, 4, [](int, int) { return 0u; });
  EXPECT_EQ(makeBinaryWorkImage(&four.p, &refused.p), kStatsWrongKind);
  EXPECT_EQ(refused->pixels, nullptr);
}

TEST(EraseComponentsOutsideSize, KeepsOnlyTheWindow) {
  Pict p;
  imgtest::make(p.p, 200, 100, 1, [](int, int) { return 0u; });
  // The wide bar fails by its width alone, since its height lies within 3 to 50.
  const quvel::Rect small{5, 5, 7, 7}, mid{50, 20, 69, 39}, wide{100, 50, 190, 55};
  for (const quvel::Rect& r : {small, mid, wide}) fillImageRect(&p.p, &r);
  ASSERT_EQ(eraseComponentsOutsideSize(&p.p, 3, 50, 3, 50), kStatsOk);
  EXPECT_EQ(imgtest::pixel(p.p, 6, 6), 0u);
  EXPECT_EQ(imgtest::pixel(p.p, 60, 30), 1u);
  EXPECT_EQ(imgtest::pixel(p.p, 150, 52), 0u);
}

}  // namespace
