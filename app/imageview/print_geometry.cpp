/*
 * Computes where an image lands on the printed page, in printer pixels relative to the printable
 * area. placePrintedImage uses the real size when both resolutions are known and otherwise hands
 * over to fitted.
 */
#include "app/imageview/print_geometry.h"

#include <cmath>

namespace quvel::app {
namespace {

int roundedInt(double value) { return static_cast<int>(std::lround(value)); }

int imageDpi(std::int32_t pelsPerMeter, int fallback) {
  // Tiny values also fall back: 10 pixels per metre round to 0 dpi.
  const int dpi = pelsPerMeter > 0 ? dpiOfPelsPerMeter(pelsPerMeter) : 0;
  return dpi > 0 ? dpi : fallback;
}

PrintPlacement fitted(const PrintPageInput& in) {
  const int pageWidth = in.printable.x2 - in.printable.x1;
  const int pageHeight = in.printable.y2 - in.printable.y1;
  double scale = pageHeight >= pageWidth ? double(pageWidth) / in.imageWidth : double(pageHeight) / in.imageHeight;
  if (in.imageWidth * scale > pageWidth) scale = double(pageWidth) / in.imageWidth;
  // A 1000 x 2000 image on 4800 x 6800 starts at scale 4.8, would be 9600 high, and ends at 3.4 as
  // 3400 x 6800.
  if (in.imageHeight * scale > pageHeight) scale = double(pageHeight) / in.imageHeight;
  return {{0, 0, roundedInt(in.imageWidth * scale), roundedInt(in.imageHeight * scale)}, scale};
}

}  // namespace

int dpiOfPelsPerMeter(std::int32_t pelsPerMeter) { return roundedInt(pelsPerMeter * 2.54 / 100.0); }

PrintPlacement placePrintedImage(const PrintPageInput& in) {
  // Also protects the divisions by the image's sides.
  if (in.imageWidth <= 0 || in.imageHeight <= 0 || rectIsEmpty(in.printable)) return {};
  const int dpiX = imageDpi(in.xPelsPerMeter, in.fallbackDpi);
  const int dpiY = imageDpi(in.yPelsPerMeter, in.fallbackDpi);
  if (!in.realSize || dpiX <= 0 || dpiY <= 0) return fitted(in);
  const int width = roundedInt(double(in.printerDpiX) * in.imageWidth / dpiX);
  const int height = roundedInt(double(in.printerDpiY) * in.imageHeight / dpiY);
  int x = 0;
  int y = 0;
  if (in.centre) {
    // Negative when the image is larger: 4960 on 4800 gives -80, overrunning both sides equally.
    x = (in.printable.x2 - in.printable.x1 - width) / 2;
    y = (in.printable.y2 - in.printable.y1 - height) / 2;
  } else {
    x = roundedInt(in.marginXMm * in.printerDpiX / 25.4) - in.printable.x1;
    y = roundedInt(in.marginYMm * in.printerDpiY / 25.4) - in.printable.y1;
  }
  // The scale follows the horizontal direction only.
  return {{x, y, x + width, y + height}, double(width) / in.imageWidth};
}

}  // namespace quvel::app
