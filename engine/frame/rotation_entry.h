#pragma once
// The rotation and deskew exports: quarter and half turns, deskew of the
// whole page, of a rectangle, of two parts or two halves, rotation by a
// given angle; and the older skew entries on a caller's 1-bit buffer.
// Every change made to the caller's picture is made to the page images the
// engine holds (layoutImage, colorImage, gimg0, closedImage, each when it
// has pixels), so that a later layout and recognition see the same page.

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Modes of RotateImageEx.
enum RotateMode : std::int16_t {
  kRotateQuarterLeft = 2,     // Make270DegreeRotatedImage; page images turned by 90; angle 270
  kRotateQuarterRight = 3,    // Make90DegreeRotatedImage; page images by 270; angle 90
  kRotateHalf = 4,            // Make180DegreeRotatedImage; angle 180
  kRotateDeskewPage = 5,      // measured whole-page skew
  kRotateDeskewParts = 6,     // two parts split at column splitX
  kRotateDeskewRect = 7,      // the rectangle rect
  kRotateByAngle = 8,         // by *angle (input)
  kRotateDeskewHalves = 9,    // two halves split at the middle
  kRotateDewarpPage = 10,     // page distortion correction
  kRotateDewarpSpread = 11,   // spread: deskew and straightening per page
  kRotateDeskewSpread = 12,   // spread: deskew per page
};

// RotateImageEx: turns, deskews or rotates the caller's picture `image` in
// place (any depth the image layer takes; on success the record may
// describe a new, larger picture) and the engine's page images alike.
//   reserved      not read
//   type          a RotateMode
//   attributes    the area attributes: byte 2 the area code (255 automatic),
//                 byte 17 the writing direction
//   rect          four int32, mode 7
//   splitX        mode 6
//   angle         input of mode 8; otherwise the angle measured or turned
//   thoroughness  0 lets the measurement sample less
// Whole-page changes free the current layout, clear the undo history and
// detect the ruled lines again; other changes keep them. Skew below the
// tolerance, beyond 20 degrees or not measurable changes nothing.
// Modes 10 to 12 answer -1 while the page holds a binary image (the
// distortion analysis is not in this library).
// Returns 0 success or nothing to do; -1 failure (types outside 2..12, a
// failed measurement, a failed rotation of the caller's picture); -111 out
// of memory or a page image could not be turned.
QUVEL_C_EXPORT int RotateImageEx(void* reserved, std::int16_t type, CPICT_INFO* image, const AreaAttributes* attributes,
                                 const std::int32_t* rect, int splitX, double* angle, int thoroughness);

// RotateImage: RotateImageEx with thoroughness 0.
QUVEL_C_EXPORT int RotateImage(void* reserved, std::int16_t type, CPICT_INFO* image, const AreaAttributes* attributes,
                               const std::int32_t* rect, int splitX, double* angle);

// AutoRotateEx2: skew of a 1-bit buffer (rows padded to 16 bits, set bit
// black) held by the global memory handle `buffer`, locked for the call.
// mode 0 measures the whole buffer: *angleTenths = the angle x 10
// (truncated), *centreX = width / 2, *centreY = height / 2. mode 1 measures
// and corrects in place the strips x 10..rect[0] and rect[0]..width - 10
// (rows 10..height - 10); any other mode the rectangle rect (four int32).
// Afterwards the page's binary image is a copy of the buffer (the engine
// never keeps the caller's pointer).
// The measurement's result (estimateWholeSkew / deskewRegionImage codes);
// -1 for a null handle (nothing changed); -111 when memory runs out.
QUVEL_C_EXPORT int AutoRotateEx2(quvel::GHandle buffer, int width, int height, const AreaAttributes* attributes,
                                 int mode, const std::int32_t* rect, std::int16_t* angleTenths,
                                 std::int16_t* centreX, std::int16_t* centreY, int thoroughness);
// AutoRotateEx: AutoRotateEx2 with thoroughness 0.
QUVEL_C_EXPORT int AutoRotateEx(quvel::GHandle buffer, int width, int height, const AreaAttributes* attributes,
                                int mode, const std::int32_t* rect, std::int16_t* angleTenths,
                                std::int16_t* centreX, std::int16_t* centreY);

// AutoRotate and ManualRotate: kept for old callers; they do nothing and
// return 0.
QUVEL_C_EXPORT int AutoRotate(int, int, int, int, int, int, int);
QUVEL_C_EXPORT int ManualRotate(int, int, int, int, int, int);
