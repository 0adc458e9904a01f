// Line and letter colours.

#include "engine/linerecog/line_color.h"

#include "platform/lumwick/lumwick.h"

// Wraps the mask's own pixels, uncopied, in a 1-bit descriptor as wide as the picture, then packs
// the colour measured through it into one number.
std::uint32_t lineColorInRect(const quvel::Rect& rect, const CPICT_INFO* picture, const CPICT_INFO* mask) {
  if (picture == nullptr || picture->pixels == nullptr || picture->bitsPerPixel == 1 || mask == nullptr) return 0;
  if (rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0) return 0;
  // The mask: the binary page's pixels over the picture's width.
  CPICT_INFO letters;
  letters.pixels = mask->pixels;
  letters.bytesPerRow = mask->bytesPerRow;
  letters.height = mask->height;
  letters.xResolution = mask->xResolution;
  letters.yResolution = mask->yResolution;
  letters.width = picture->width;
  letters.bitsPerPixel = 1;
  LetterColor c;
  if (MIGetLetterColorFromCPICT(picture, &letters, &rect, &c) != kLumwickOk) return 0;
  // Only low bytes count, the first component lowest: 0x12, 0x34, 0x56 give 0x563412. Black packs
  // to 0, the same value as a failed measurement.
  return std::uint32_t(c.c0 & 0xFF) | (std::uint32_t(c.c1 & 0xFF) << 8) | (std::uint32_t(c.c2 & 0xFF) << 16);
}
