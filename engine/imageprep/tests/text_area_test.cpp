#include "engine/imageprep/text_area.h"

#include <gtest/gtest.h>

#include "engine/imageprep/tests/book_pages.h"

namespace {

using imgtest::Pict;

void blank(Pict& p, int w, int h) { imgtest::make(p.p, w, h, 1, [](int, int) { return 0u; }); }

void fill(Pict& p, int x1, int y1, int x2, int y2) {
  const quvel::Rect r{x1, y1, x2, y2};
  fillImageRect(&p.p, &r);
}

TEST(FindDarkBands, BandsOfTenRowsOrMore) {
  struct Case {
    int topRows;     // black rows 0..topRows - 1
    int bottomRows;  // black rows H - bottomRows..H - 1
    int top, bottom;
  };
  // H = 200: i = 0, d = 10 gives 10 + 10 / 4; f = 199, g = 184 gives 184 - 15 / 4.
  const Case cases[] = {{10, 0, 12, 199}, {9, 0, 0, 199}, {0, 15, 0, 181}, {0, 9, 0, 199}};
  for (const Case& c : cases) {
    Pict p;
    blank(p, 400, 200);
    if (c.topRows > 0) fill(p, 0, 0, 399, c.topRows - 1);
    if (c.bottomRows > 0) fill(p, 0, 200 - c.bottomRows, 399, 199);
    int top = -1, bottom = -1;
    ASSERT_EQ(findDarkBands(&p.p, &top, &bottom), kAreaOk);
    EXPECT_EQ(top, c.top) << c.topRows;
    EXPECT_EQ(bottom, c.bottom) << c.bottomRows;
  }
}

TEST(FindTextArea, EnclosesTheLines) {
  Pict page;
  booktest::textPage(page.p, 1200, 800, {});
  quvel::Rect area{};
  ASSERT_EQ(findTextArea(&page.p, 30, 24, 30, &area), kAreaOk);
  EXPECT_EQ(area.x1, 99);    // rightmost white column left of the text
  EXPECT_EQ(area.y1, 99);    // the row before the first inked row
  EXPECT_EQ(area.y2, 581);   // one past the row after the last inked row (579)
  EXPECT_GE(area.x2, 1100);
}

TEST(FindDarkGutter, NarrowDarkBandOnly) {
  struct Case {
    int width;  // of a full-height black band at the centre; 0 for none
    int result;
  };
  const Case cases[] = {{40, 1}, {120, 0}, {200, 0}, {0, kAreaNoGutter}};
  for (const Case& c : cases) {
    Pict p;
    blank(p, 1200, 600);
    if (c.width > 0) fill(p, 600 - c.width / 2, 0, 600 - c.width / 2 + c.width - 1, 599);
    int l = 0, r = 0;
    EXPECT_EQ(findDarkGutter(&p.p, &l, &r), c.result) << c.width;
    if (c.result == 1) {
      EXPECT_EQ(l, 580);
      EXPECT_EQ(r, 619);
    } else {
      EXPECT_EQ(l, -1);
      EXPECT_EQ(r, -1);
    }
  }
}

// A spread: two blocks of lines either side of the centre.
void spread(Pict& p, int gutterWidth) {
  booktest::Lines left;
  left.x1 = 150;
  left.x2 = 1050;
  left.y1 = 200;
  left.count = 15;
  booktest::textPage(p.p, 2400, 1200, left);
  for (int k = 0; k < 15; ++k) {
    for (int x = 1350 + k * 13 % 34; x + 24 <= 2250; x += 34) booktest::ring(p.p, x, 200 + 50 * k);
  }
  if (gutterWidth > 0) fill(p, 1200 - gutterWidth / 2, 0, 1200 + gutterWidth / 2 - 1, 1199);
}

TEST(FindSpreadPages, WhiteGutterAndWideDarkGutter) {
  for (int gutter : {0, 240}) {
    Pict p;
    spread(p, gutter);
    quvel::Rect l{}, r{};
    ASSERT_EQ(findSpreadPages(&p.p, 30, 24, 30, &l, &r), kAreaOk) << gutter;
    EXPECT_GE(l.x2, 1050);
    EXPECT_LE(l.x2, r.x1);
    EXPECT_LE(r.x1, 1350);
    EXPECT_LT(l.y1, 200);
    EXPECT_GT(l.y2, 900);
    Pict a, b;
    ASSERT_EQ(splitSpreadImage(&p.p, l, r, &a.p, &b.p), 1);
    EXPECT_EQ(a->width + b->width, 2400);
    EXPECT_EQ(a->width, (l.x2 + r.x1) / 2 + 1);
  }
}

TEST(FindSpreadPages, NoWhiteGutterAcrossFullLines) {
  // Lines across the whole width close up when smeared: no column in the
  // middle is white for half the height.
  booktest::Lines lines;
  lines.x1 = 50;
  lines.x2 = 2350;
  lines.y1 = 150;
  lines.count = 18;
  Pict p;
  booktest::textPage(p.p, 2400, 1200, lines);
  quvel::Rect l{}, r{};
  EXPECT_EQ(findSpreadPages(&p.p, 30, 24, 30, &l, &r), kAreaNoGutter);
}

}  // namespace
