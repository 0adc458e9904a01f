#pragma once
// The English recogniser's picture as a Leptonica image (RAII), the form
// Tesseract keeps a picture in, so that handing it over is one copy of the
// rows instead of a loop over every pixel.

#include <memory>

#include "platform/ferrisk/box_image.h"

struct Pix;

namespace quvel::ferrisk {

struct PixFree {
  void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixFree>;

// `picture` as a 1-bit Leptonica image: a set bit is black, rows of 32-bit
// words with the leftmost pixel in the top bit, the bits past the width
// clear (as Tesseract's own conversion leaves them). Null when the picture
// is empty or Leptonica cannot make the image.
PixPtr pictureToPix(const BoxPicture& picture);

}  // namespace quvel::ferrisk
