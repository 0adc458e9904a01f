// The spread dialog's state: the preview, the split and hover columns and
// the dialog's geometry.

#include <gtest/gtest.h>

#include "app/core/dib_blocks.h"
#include "app/imageview/spread_skew_model.h"
#include "app/imageview/tests/image_doc_fixture.h"

namespace quvel::app {
namespace {

// Drives the spread dialog's model without a window: a source bitmap and its size go in through
// SetSource, Open builds the preview, and mouse positions are then given in preview pixels. The
// model keeps a split column and a hover column in the preview and converts the split back to page
// pixels. The last test covers the layout function, which is separate from the model and works
// from plain sizes.
TEST(SpreadSkewModel, APageOf2480PixelsSplitsAt1232) {
  const UniqueGHandle page = test::dibOf(2480, 320, 1);
  SpreadSkewModel model;
  model.SetSource(page.get(), 2480, 320);
  model.Open();
  // The preview is a sixteenth of the page: 2480 / 16 = 155 and 320 / 16 = 20. The split starts at
  // 155 / 2 = 77, rounded down, and 77 * 16 = 1232 in the page.
  EXPECT_EQ(model.PreviewWidth(), 155);
  EXPECT_EQ(model.PreviewHeight(), 20);
  EXPECT_EQ(model.SplitColumn(), 77);
  EXPECT_EQ(model.SplitInPage(), 1232);
  EXPECT_EQ(model.LineLength(), 20);
  ASSERT_NE(model.Preview(), nullptr);
  EXPECT_EQ(GetDibBitCount(model.Preview()), 8) << "1-bit pages preview in grey";
  EXPECT_EQ(GetDibWidth(GLockGuard(model.Preview()).data()), 155);
}

TEST(SpreadSkewModel, ClicksAndMovesOutsideThePreviewAreIgnored) {
  const UniqueGHandle page = test::dibOf(320, 160, 24);
  SpreadSkewModel model;
  model.SetSource(page.get(), 320, 160);
  model.Open();
  EXPECT_EQ(GetDibBitCount(model.Preview()), 24);
  EXPECT_EQ(model.HoverColumn(), 0);
  struct Point {
    int x, y;
    bool inside;
  };
  // The far edge still counts as inside: 20 and 10 are accepted, 21 and 11 are not.
  for (const Point& p : {Point{-1, 3, false}, Point{21, 3, false}, Point{5, 11, false}, Point{5, -1, false},
                         Point{20, 10, true}, Point{3, 0, true}}) {
    // Read before the click, so that a refused point can be shown to leave the split where it was.
    const int split = model.SplitColumn();
    EXPECT_EQ(model.MouseMove(p.x, p.y), p.inside) << p.x << "," << p.y;
    EXPECT_EQ(model.Click(p.x, p.y), p.inside);
    EXPECT_EQ(model.SplitColumn(), p.inside ? p.x : split);
    if (p.inside) {
      EXPECT_EQ(model.HoverColumn(), p.x);
    }
  }
}

TEST(SpreadSkewModel, TheDialogIsLaidOutAroundThePreview) {
  const SpreadDialogLayout l = spreadDialogLayout(155, 219, 1, 90, 24, DialogMetrics{4, 4, 20});
  EXPECT_EQ(l.frameWidth, 158);
  EXPECT_EQ(l.frameHeight, 222);
  EXPECT_EQ(l.okX, 161);
  EXPECT_EQ(l.okY, 5);
  EXPECT_EQ(l.cancelX, 161);
  // The OK button's top 5, its height 24 and a gap of 2 give 31.
  EXPECT_EQ(l.cancelY, 31);
  EXPECT_EQ(l.dialogWidth, 8 + 90 + 156 + 8);
  EXPECT_EQ(l.dialogHeight, 20 + 8 + 220);
  // A low preview: the buttons decide the height.
  EXPECT_EQ(spreadDialogLayout(100, 10, 0, 90, 24, {}).dialogHeight, 57);
}

}  // namespace
}  // namespace quvel::app
