// Where the page image lands on the printed page.

#include "app/imageview/print_geometry.h"

#include <gtest/gtest.h>

#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// A 600-dpi printer on A4 (4960 x 7016) with a printable area 100 pixels in
// from every edge.
PrintPageInput a4Printer(int width, int height, int dpi) {
  PrintPageInput in;
  in.imageWidth = width;
  in.imageHeight = height;
  in.xPelsPerMeter = in.yPelsPerMeter = dpiToPelsPerMeter(dpi);
  in.printerDpiX = in.printerDpiY = 600;
  in.printable = {100, 100, 4860, 6916};
  return in;
}

TEST(PrintGeometry, RealSizeFromPixelsPerMetre) {
  EXPECT_EQ(dpiOfPelsPerMeter(7874), 200);
  EXPECT_EQ(dpiOfPelsPerMeter(11811), 300);
  PrintPageInput in = a4Printer(1700, 2200, 200);
  // At the default 10 mm margins: 236 printer pixels from the paper edge,
  // less the 100-pixel offset of the printable area.
  EXPECT_EQ(placePrintedImage(in).target, (Rect{136, 136, 136 + 5100, 136 + 6600}));
  in.centre = true;
  EXPECT_EQ(placePrintedImage(in).target, (Rect{(4760 - 5100) / 2, (6816 - 6600) / 2, (4760 - 5100) / 2 + 5100,
                                                (6816 - 6600) / 2 + 6600}));
  // Different resolutions across and down.
  in.yPelsPerMeter = dpiToPelsPerMeter(100);
  const Rect r = placePrintedImage(in).target;
  EXPECT_EQ(r.x2 - r.x1, 5100);
  EXPECT_EQ(r.y2 - r.y1, 13200);
}

TEST(PrintGeometry, FittedKeepsProportions) {
  PrintPageInput in = a4Printer(2480, 3508, 300);
  in.realSize = false;
  // Portrait paper: the width fills the printable area.
  EXPECT_EQ(placePrintedImage(in).target, (Rect{0, 0, 4760, 6733}));
  // Landscape paper: the height fills it.
  in.printable = {0, 0, 7016, 4960};
  EXPECT_EQ(placePrintedImage(in).target, (Rect{0, 0, 3506, 4960}));
  // A strip taller than the page when its width fills it: made to fit.
  in.printable = {100, 100, 4860, 6916};
  in.imageWidth = 1000;
  in.imageHeight = 3000;
  EXPECT_EQ(placePrintedImage(in).target, (Rect{0, 0, 2272, 6816}));
}

TEST(PrintGeometry, RealSizeWithoutResolution) {
  PrintPageInput in = a4Printer(1700, 2200, 200);
  in.xPelsPerMeter = in.yPelsPerMeter = 0;
  in.fallbackDpi = 400;  // the page's resolution
  EXPECT_EQ(placePrintedImage(in).target, (Rect{136, 136, 136 + 2550, 136 + 3300}));
  in.fallbackDpi = 0;  // none at all: fitted rather than divided by zero
  EXPECT_EQ(placePrintedImage(in).target, (Rect{0, 0, 4760, 6160}));
  in.printable = {};
  EXPECT_TRUE(rectIsEmpty(placePrintedImage(in).target));
}

}  // namespace
}  // namespace quvel::app
