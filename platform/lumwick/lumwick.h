#pragma once
// The colour and line image library: corrections of colour and grey
// pictures that the layout engine calls on, and the colours of letters.
//
// Every function here is a by-name C export working on picture records of
// the image layer, in place unless it says otherwise.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Results.
enum : int {
  kLumwickOk = 1,         // done (functions that only measure)
  kLumwickCorrected = 1,  // the picture was changed
  kLumwickUnchanged = 0,  // nothing to correct, or the correction is not available
  kLumwickNoMemory = -111,
  kLumwickWrongPicture = -132,  // no pixels, or a depth the function does not take
};

// Straightens a photographed page in place: the page outline is found and
// the picture warped so that it becomes an upright rectangle. Takes grey,
// palette and 24-bit pictures.
// This build has no distortion model: the picture is always left as it was
// and the result says so (kLumwickUnchanged). kLumwickWrongPicture for an
// empty or 1-bit picture.
QUVEL_C_EXPORT int AutoDistortionCorrection(CPICT_INFO* picture);

// The colour of one letter: three components, red, green and blue, each
// 0..255 in the low byte.
struct LetterColor {
  std::uint16_t c0 = 0;  // red
  std::uint16_t c1 = 0;  // green
  std::uint16_t c2 = 0;  // blue
};

// The colour of the letter inside `rect` (inclusive, picture pixels): the
// median, component by component, of the colour picture's pixels where the
// letter mask is black. The mask is a 1-bit picture over the same page (its
// pixels, bytes per row and height are read; its width is taken as the
// colour picture's). Takes 24-bit, 8-bit grey and 4- and 8-bit palette
// pictures; grey gives three equal components.
// Returns kLumwickOk with *color set; all components 0 when no mask pixel
// lies inside the rectangle (also a rectangle outside the picture).
// kLumwickWrongPicture for a missing or empty picture or mask, a 1-bit
// colour picture or a mask that is not 1-bit; *color is then all 0.
QUVEL_C_EXPORT int MIGetLetterColorFromCPICT(const CPICT_INFO* colorImage, const CPICT_INFO* letterMask,
                                            const quvel::Rect* rect, LetterColor* color);

// A background colour: three components in the picture's storage order (c0
// the first byte of a 24-bit pixel, c1 the second, c2 the third); grey
// pictures give three equal components.
struct BackgroundColor {
  std::int16_t c0 = 0;
  std::int16_t c1 = 0;
  std::int16_t c2 = 0;
};

// The background colour around letters: the mean, component by component
// (truncated), of the picture's pixels inside `rect` where the letter mask
// is white. The rectangle takes columns x1 .. x2 - 1 and rows y1 .. y2 and is
// cut to the picture and the mask. The mask is a 1-bit picture over the same
// page (its pixels, bytes per row and height are read). Takes 24-bit, 8-bit
// grey and 4- and 8-bit palette pictures (palette pictures give the mean of
// their table's colours).
//   pixelCount  the number of pixels measured
//   color       the mean
//   spread      the standard deviation of each component (truncated)
//   palette     c0: the index of the table entry nearest to the mean
//               (palette pictures; 0 otherwise)
// Any output may be null. Returns kLumwickOk, every output 0 when no pixel
// was measured; kLumwickWrongPicture (outputs 0) for a missing or empty
// picture or mask, a 1-bit picture or a mask that is not 1-bit.
QUVEL_C_EXPORT int MIGetLetterBackgroundColorFromCPICT(const CPICT_INFO* picture, const CPICT_INFO* letterMask,
                                                      const quvel::Rect* rect, std::int32_t* pixelCount,
                                                      BackgroundColor* color, BackgroundColor* spread,
                                                      BackgroundColor* palette);

// Binarises the rectangle `rect` (inclusive, clipped to both pictures) of a
// colour, palette or grey picture into the same place of the 1-bit
// `target`, by Sauvola's local threshold on the luminance: black where the
// text is, white elsewhere inside the rectangle; the target's pixels outside
// it are untouched. kLumwickCorrected; kLumwickUnchanged when nothing of the
// rectangle lies on both pictures; kLumwickWrongPicture; kLumwickNoMemory.
QUVEL_C_EXPORT int ColorImageLocalBinarization(const CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target);

// The heading characters inside `rect` (inclusive, clipped to the picture)
// of a 1-bit page picked out in place: a box in reverse video (more than
// half of its pixels black) is inverted first, then every black piece
// (8-connected) that touches the rectangle's edge (the box's frame, rules,
// cut-off neighbours) is made white. Pixels outside the rectangle stay.
// kLumwickCorrected when a pixel changed; kLumwickUnchanged otherwise, also
// for an empty rectangle, a picture that is not 1-bit or a null argument.
QUVEL_C_EXPORT int MIExtractHeadLineCharacterImage(CPICT_INFO* picture, const quvel::Rect* rect);
