#include "tools/readpage/swollen_print.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/readpage/page_look.h"
#include "tools/readpage/tests/one_bit_picture.h"

namespace quvel::readpage {
namespace {

using fixtures::Bitmap;

// Cells of an em of 44 pixels at 300 dpi (10.5 pt), each a square ring
// whose walls are `stroke` pixels thick, scaled to `dpi`; the page's width
// is odd so that its last byte holds padding.
Bitmap ringPage(int stroke, int dpi) {
  const int em = 44 * dpi / 300, wall = stroke * dpi / 300;
  Bitmap page(12 * em + 3, 8 * em, dpi);
  for (int row = 0; row < 8; ++row) {
    for (int c = 0; c < 12; ++c) {
      const int x = c * em + 2, y = row * em + 2, side = em - 4;
      page.fill(x, y, side, wall);
      page.fill(x, y + side - wall, side, wall);
      page.fill(x, y, wall, side);
      page.fill(x + side - wall, y, wall, side);
    }
  }
  return page;
}

// Walls as long as the ring's side: nearly every pixel's shorter run is
// the wall's thickness, the corners' a little more.
TEST(SwollenPrintTest, StrokeWidthIsTheWallThicknessAtThreeHundredDpi) {
  struct Case {
    int stroke, dpi;
  };
  for (const Case c : {Case{3, 300}, Case{8, 300}, Case{14, 300}, Case{8, 200}, Case{14, 400}}) {
    SCOPED_TRACE(testing::Message() << c.stroke << " px at " << c.dpi << " dpi");
    Bitmap page = ringPage(c.stroke, c.dpi);
    // The wall as drawn, in pixels at 300 dpi.
    const double wall = (c.stroke * c.dpi / 300) * 300.0 / c.dpi;
    const double width = swollenStrokeWidth(page.record());
    EXPECT_GE(width, wall);
    EXPECT_LE(width, wall * 1.3);
  }
}

// A filled block wider than 3 mm every way is no stroke: it leaves the
// width of the strokes beside it as it was.
TEST(SwollenPrintTest, SolidAreasAreLeftOut) {
  Bitmap page = ringPage(3, 300);
  const double strokes = swollenStrokeWidth(page.record());
  Bitmap withPhoto = ringPage(3, 300);
  withPhoto.fill(100, 100, 200, 200);
  EXPECT_NEAR(swollenStrokeWidth(withPhoto.record()), strokes, 0.35);
}

// Rings of 14-pixel walls are swollen, of 8-pixel walls not; a page
// whose first measure is narrow is not measured again, and a picture
// without resolution, without ink or not 1-bit never is swollen.
TEST(SwollenPrintTest, OnlyWideStrokesReadWithTheHeavySet) {
  Bitmap heavy = ringPage(14, 300);
  Bitmap bold = ringPage(8, 300);
  EXPECT_TRUE(readsWithHeavySet(heavy.record(), measureStrokes(heavy.record())));
  EXPECT_FALSE(readsWithHeavySet(bold.record(), measureStrokes(bold.record())));
  StrokeMeasure narrow = measureStrokes(heavy.record());
  narrow.width = kSwollenMinRunWidth - 0.1;
  EXPECT_FALSE(readsWithHeavySet(heavy.record(), narrow));

  Bitmap blank(200, 200, 300);
  EXPECT_EQ(swollenStrokeWidth(blank.record()), 0);
  Bitmap noDpi = ringPage(14, 300);
  noDpi.record().xResolution = 0;
  EXPECT_EQ(swollenStrokeWidth(noDpi.record()), 0);
  EXPECT_FALSE(readsWithHeavySet(noDpi.record(), measureStrokes(heavy.record())));
  Bitmap grey = ringPage(14, 300);
  grey.record().bitsPerPixel = 8;
  EXPECT_EQ(swollenStrokeWidth(grey.record()), 0);
}

// Cells of 96 pixels at 300 dpi, each a band slanting down to the right,
// `stroke` pixels wide along the row and as tall along the column but at
// its ends. Drawn on every row, no row equals its neighbours; drawn on every
// other row and each row doubled, as a page enlarged from half its rows,
// every row pairs.
Bitmap slantPage(int stroke, bool pairedRows, int noiseBand = 0) {
  constexpr int kEm = 96;
  Bitmap page(6 * kEm + 3, 4 * kEm + noiseBand, 300);
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 6; ++c) {
      const int x = c * kEm + 2, y = row * kEm + 2;
      for (int r = 0; r + stroke < kEm - 4; ++r) {
        if (pairedRows && r % 2 == 1) continue;
        page.fill(x + r, y + r, stroke, pairedRows ? 2 : 1);
      }
    }
  }
  return page;
}

// The bands of slantPage, rows unpaired, above a band of paper noise 200
// pixels tall: specks of one pixel 24 pixels apart, about 50 per square
// inch of the page.
Bitmap speckledSlantPage(int stroke) {
  constexpr int kBand = 200, kSpacing = 24;
  Bitmap page = slantPage(stroke, false, kBand);
  const int top = page.record().height - kBand;
  for (int y = top + kSpacing / 2; y < top + kBand; y += kSpacing) {
    for (int x = kSpacing / 2; x + kSpacing < page.record().width; x += kSpacing) page.set(x, y);
  }
  return page;
}

// A page enlarged from half its rows has strokes as wide as the
// enlargement made them: it reads with the heavy set only from the wider
// width. Print on speckled paper is swollen from narrower strokes, a page
// whose rows neither pair nor lie on speckled paper from the usual width.
// Strokes of 10 to 14 pixels (slanting, they measure a little narrower)
// leave either set in doubt, whatever the page's rows and paper; 6, 9 and
// 17 do not.
TEST(SwollenPrintTest, PairedRowsAndSpeckledPaperSetTheWidth) {
  struct Case {
    int stroke;
    bool paired, speckled, heavy, unsure;
  };
  for (const Case c :
       {Case{14, false, false, true, true}, Case{14, true, false, false, true}, Case{17, true, false, true, false},
        Case{9, false, false, false, false}, Case{12, false, false, false, true}, Case{12, false, true, true, true},
        Case{8, false, true, false, false}, Case{14, false, true, true, true}, Case{10, true, false, false, true},
        Case{6, false, false, false, false}, Case{17, false, false, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.stroke << " px, rows paired " << c.paired << ", speckled " << c.speckled);
    Bitmap page = c.speckled ? speckledSlantPage(c.stroke) : slantPage(c.stroke, c.paired);
    const StrokeMeasure strokes = measureStrokes(page.record());
    EXPECT_EQ(measurePageLook(page.record()).pairedRows >= kPairedRowPage, c.paired);
    EXPECT_EQ(onSpeckledPaper(strokes, 300), c.speckled);
    const HeavySetChoice choice = chooseHeavySet(page.record(), strokes);
    EXPECT_EQ(readsWithHeavySet(page.record(), strokes), c.heavy) << swollenStrokeWidth(page.record());
    EXPECT_EQ(choice.heavy, c.heavy);
    EXPECT_EQ(choice.unsure, c.unsure) << swollenStrokeWidth(page.record());
  }
}

// Strokes too narrow by the first measure for the heavy set may still leave
// it in doubt; narrower still, or on a page without resolution, they do
// not.
TEST(SwollenPrintTest, TheUnsureBandReachesBelowTheFirstMeasuresBound) {
  Bitmap page = slantPage(12, false);
  StrokeMeasure strokes = measureStrokes(page.record());
  strokes.width = (kUnsureMinRunWidth + kSwollenMinRunWidth) / 2;
  HeavySetChoice choice = chooseHeavySet(page.record(), strokes);
  EXPECT_FALSE(choice.heavy);
  EXPECT_TRUE(choice.unsure);
  strokes.width = kUnsureMinRunWidth - 0.1;
  choice = chooseHeavySet(page.record(), strokes);
  EXPECT_FALSE(choice.heavy || choice.unsure);
  page.record().xResolution = 0;
  choice = chooseHeavySet(page.record(), measureStrokes(slantPage(12, false).record()));
  EXPECT_FALSE(choice.heavy || choice.unsure);
}

// The specks of paper noise leave the strokes' width nearly as it was;
// between the two bounds of the first measure only a speckled page is
// measured again.
TEST(SwollenPrintTest, SpecksBarelyMoveTheWidth) {
  Bitmap clean = slantPage(12, false);
  Bitmap speckled = speckledSlantPage(12);
  EXPECT_NEAR(swollenStrokeWidth(speckled.record()), swollenStrokeWidth(clean.record()), 0.35);

  StrokeMeasure thin = measureStrokes(speckled.record());
  thin.width = (kSpeckledSwollenMinRunWidth + kSwollenMinRunWidth) / 2;
  EXPECT_TRUE(readsWithHeavySet(speckled.record(), thin));
  thin.isolatedSpecks = 0;
  EXPECT_FALSE(readsWithHeavySet(speckled.record(), thin));
}

}  // namespace
}  // namespace quvel::readpage
