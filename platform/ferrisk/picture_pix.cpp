// The English recogniser's picture as a Leptonica image.

#include "platform/ferrisk/picture_pix.h"

#include <leptonica/allheaders.h>

#include <cstddef>
#include <cstdint>

namespace quvel::ferrisk {
namespace {

// The 32 pixels from byte `first` of a picture row (1 = white, MSB
// leftmost) as a Leptonica word (1 = black, leftmost pixel in the top bit).
// Bytes past the row's end count as white.
std::uint32_t rowWord(const std::uint8_t* row, int bytesPerLine, int first) {
  std::uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    const std::uint8_t byte = first + k < bytesPerLine ? row[first + k] : 0xFF;
    word = (word << 8) | static_cast<std::uint8_t>(~byte);
  }
  return word;
}

}  // namespace

void PixFree::operator()(Pix* pix) const { pixDestroy(&pix); }

PixPtr pictureToPix(const BoxPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bits.size() < static_cast<std::size_t>(picture.bytesPerLine) * picture.height)
    return nullptr;
  PixPtr pix(pixCreate(picture.width, picture.height, 1));
  if (pix == nullptr) return nullptr;
  const int wpl = pixGetWpl(pix.get());
  // The bits of the last word that lie inside the width.
  const int lastBits = picture.width % 32;
  const std::uint32_t lastMask = lastBits == 0 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> lastBits);
  l_uint32* out = pixGetData(pix.get());
  for (int y = 0; y < picture.height; ++y, out += wpl) {
    const std::uint8_t* row = picture.bits.data() + static_cast<std::size_t>(y) * picture.bytesPerLine;
    for (int w = 0; w < wpl; ++w) out[w] = rowWord(row, picture.bytesPerLine, 4 * w);
    out[wpl - 1] &= lastMask;
  }
  return pix;
}

}  // namespace quvel::ferrisk
