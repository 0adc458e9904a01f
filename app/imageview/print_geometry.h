#pragma once
// Where the page image goes on the printed page: at its real size (from
// the bitmap's pixels per metre and the printer's pixels per inch), centred
// on the printable area or at a margin from the paper edge, or fitted to
// the printable area.

#include <cstdint>

#include "platform/base/rect.h"

namespace quvel::app {

struct PrintPageInput {
  int imageWidth = 0;   // image pixels
  int imageHeight = 0;
  std::int32_t xPelsPerMeter = 0;  // of the bitmap header
  std::int32_t yPelsPerMeter = 0;
  // Used in a direction whose pixels per metre are not given (0 or less).
  int fallbackDpi = 0;
  int printerDpiX = 0;  // printer pixels per inch
  int printerDpiY = 0;
  // The printable area in printer pixels, relative to the paper's top-left
  // corner: its top-left corner is the printer's physical offset.
  Rect printable{};
  bool realSize = true;  // PrintPictRealSize
  bool centre = false;   // PrintPictCenter
  int marginXMm = 10;    // PrintPictSpaceX, from the paper edge
  int marginYMm = 10;    // PrintPictSpaceY
};

struct PrintPlacement {
  // Printer pixels, relative to the printable area's top-left corner
  // (right and bottom exclusive). Empty when nothing can be printed.
  Rect target{};
  // Printed size per image pixel, for what is printed over the image.
  double scale = 0.0;
};

// Dots per inch of a bitmap's pixels per metre: p * 2.54 / 100, rounded.
int dpiOfPelsPerMeter(std::int32_t pelsPerMeter);

// The placement of the image on the page.
// - Real size: printer dpi * image pixels / image dpi (rounded) in each
//   direction; centred on the printable area, or at the margins (millimetres
//   * printer dpi / 25.4, rounded, less the physical offset).
// - Otherwise fitted, keeping its proportions: on portrait paper the width
//   fills the printable area, on landscape paper the height, and an image
//   that would then overflow the other way is made smaller until it fits.
// A real-size image without any resolution is fitted.
PrintPlacement placePrintedImage(const PrintPageInput& in);

}  // namespace quvel::app
