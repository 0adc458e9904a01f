#include "recog_jpn/box_smoothing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recog_jpn/bit_picture.h"

namespace quvel::kestrun {

namespace {

// Black pixels of the 3 x 3 neighbourhood of (x, y), the pixel included;
// outside the picture counts as white.
int inkAround(const BitPicture& p, std::int32_t x, std::int32_t y) {
  int count = 0;
  for (std::int32_t row = y - 1; row <= y + 1; ++row) {
    if (row < 0 || row >= p.height) continue;
    for (std::int32_t column = x - 1; column <= x + 1; ++column)
      if (column >= 0 && column < p.width && p.black(column, row)) ++count;
  }
  return count;
}

}  // namespace

std::int32_t smoothBitPictureEdges(const CPICT_INFO& picture) {
  const BitPicture p(picture);
  if (p.empty()) return 0;
  // Every pixel is judged on the picture as it was.
  std::vector<std::uint8_t> pixels(p.pixels, p.pixels + std::size_t(p.bytesPerRow) * std::size_t(p.height));
  BitPicture before = p;
  before.pixels = pixels.data();
  std::int32_t changed = 0;
  for (std::int32_t y = 0; y < p.height; ++y)
    for (std::int32_t x = 0; x < p.width; ++x) {
      const bool black = inkAround(before, x, y) >= 5;
      if (black == before.black(x, y)) continue;
      p.set(x, y, black);
      ++changed;
    }
  return changed;
}

bool smoothedBoxPicture(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, ThinnedBox& out) {
  if (!boxPictureOnMargin(picture, x, y, width, height, out)) return false;
  out.cleared = smoothBitPictureEdges(out.picture);
  return true;
}

bool smoothedReadingWanted(std::int32_t bestDistance, const BoxStrokes& strokes) {
  return bestDistance > kPoorReadingDistance && strokes.pixels >= kSmoothedStrokePixels;
}

bool smoothedReadingKept(std::int32_t bestDistance, std::int32_t smoothedBestDistance) {
  return smoothedBestDistance + kSmoothedReadingGain < bestDistance;
}

}  // namespace quvel::kestrun
