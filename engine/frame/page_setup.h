#pragma once
// Page image set-up: a caller's packed bitmap of 1, 4, 8 or 24 bits becomes
// the page images of the page state (engine/frame/page_state.h):
//   layoutImage  1 bit, the binary page
//   gimg0        8-bit grey, for every picture that is not 1-bit
//   colorImage   8-bit colour, for 4-bit, 8-bit palette and 24-bit pictures
//   closedImage  1 bit, the closing of layoutImage, when asked for
//   rcgImage     1 bit, layoutImage's geometry, fresh pixels
// with the page's working resolution, the binarisation the caller chose and
// the optional corrections (camera distortion and shake, small-print
// enlargement, reverse video).
//
// The exports (SetLayoutImage, SetLayoutImageEx, GetLayoutImage, GetGimg0,
// BinThd) are declared in engine/dorvane.h. The set-up exports run the
// functions of the same names below with the engine's own steps; tests hand
// them a double.

#include <cstdint>

#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"

class PageSetupSteps;

// Kinds of page picture.
enum PageImageKind : int {
  kPageBinary = 0,         // 1 bit
  kPageGray = 1,           // 8 bits without a colour table
  kPageColor24 = 2,        // 24 bits
  kPageColorPalette8 = 3,  // 8 bits with a colour table
  kPageColorPalette4 = 4,  // 4 bits
};

// Binarisation modes of the set-up.
enum SetupBinarizeMode : int {
  kSetupOtsu = 0,          // one global Otsu threshold (24-bit pictures)
  kSetupTiles = 1,         // tile thresholds (24-bit pictures)
  kSetupAutomatic = 2,     // chosen from the histogram (24-bit pictures)
  kSetupLogicalLevel = 3,  // local binarisation of every non-binary picture
  kSetupByLines = 4,       // deskew, then text line by text line
};

// Set-up types.
enum SetupType : int {
  kSetupFull = 1,     // every step
  kSetupPlain = 2,    // no camera correction, no enlargement
  kSetupKeepRcg = 3,  // keeps a work image that has pixels; never hands back a new picture at the end
};

// What the set-up keeps between pages; field layout and instant recognition
// read it.
struct ImageSetupState {
  int pageImageKind = kPageBinary;      // PageImageKind of the last set-up
  std::int16_t binarizeMode = 1;        // the mode argument of the last set-up
  std::uint16_t colorLineBinarize = 0;  // its colour-line switch; 0 for grey pictures
  std::int16_t cameraImage = 0;         // its camera argument
  int distortionCorrecting = 0;         // 1 while the camera distortion correction runs
  bool doubledRows = false;             // the last set-up found the page's rows in identical pairs
  bool doubledRowsWidened = false;      // ... and widened its strokes, which were not heavy and
                                        // whole (engine/imageprep/doubled_rows.h)
};

ImageSetupState& imageSetupState();

// Threshold of the small-print enlargement of a binary picture.
inline constexpr int kDefaultBinThd = 144;

// Enlarges a page whose print is small: when the virtual resolution v of
// layoutImage (the steps' estimate) is under 250, the page images are scaled by s = 320 / v (at
// most 4) and the binary image made again. kind is a PageImageKind; smooth
// is reserved. *scale receives s, or 1 when nothing was enlarged.
// 1 done (enlarged or not); 0 when no virtual resolution could be estimated
// (*scale untouched); -111 out of memory, or the failing code of a step.
int enlargeSmallPrint(const PageSetupSteps& steps, CPICT_INFO* layoutImage, CPICT_INFO* gimg0,
                      CPICT_INFO* colorImage, int kind, int smooth, double* scale);

// Converts the caller's packed bitmap into a new picture record (the
// caller releases it with ClearCPictInfo). 1; 0 for a null or invalid
// bitmap; the image layer's failing code.
int pictureFromDib(quvel::GHandle dib, CPICT_INFO* picture);

// Converts a picture of 4, 8 or 24 bits into new colour, grey and binary
// pictures as the set-up does (24-bit pictures binarised by `binarizeMode`,
// the others by their grey levels) and records its kind and, for grey
// pictures, a colour-line switch of 0 in imageSetupState(). The source is
// not changed; 8-bit grey pictures leave `colour` empty. 1; -111 out of
// memory; 0 for any other depth or a failing conversion.
int convertPictureByDepth(const CPICT_INFO* source, CPICT_INFO* binary, CPICT_INFO* grey, CPICT_INFO* colour,
                          int binarizeMode);

// What the page set-up asks of the layout and the line-driven binarisation.
class PageSetupSteps {
 public:
  virtual ~PageSetupSteps() = default;
  // Estimates the resolution at which the page's characters have their
  // usual size. 1 with *virtualDpi set; 0 when no character size could be
  // measured; -111 out of memory.
  virtual int estimateVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image) const = 0;
  // Deskews the colour and grey pages and the caller's picture, then
  // binarises the grey page text line by text line into `binary`. 1 done;
  // 0 when there is nothing to binarise; -111 out of memory; -1 when the
  // method is not available.
  virtual int deskewAndBinarizeByLines(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary, int colorSwitch,
                                       CPICT_INFO* picture) const = 0;
};

// The layout's resolution estimate and the line-driven binarisation of this
// library.
const PageSetupSteps& enginePageSetupSteps();

namespace dorvane {

int SetLayoutImageEx(const PageSetupSteps& steps, quvel::GHandle* dib, int* dpiOut, int* widthOut, int* heightOut,
                     int type, int binarizeMode, int colorLineBinarize, int enlarge, int cameraImage,
                     int reverseVideo, int makeClosed, int deblurLevel);
int SetLayoutImage(const PageSetupSteps& steps, quvel::GHandle dib, int type, int binarizeMode,
                   int colorLineBinarize, int cameraImage, int reverseVideo, int makeClosed, int deblurLevel);

}  // namespace dorvane
