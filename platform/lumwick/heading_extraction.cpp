// Heading characters picked out of a box on a 1-bit page
// (MIExtractHeadLineCharacterImage, lumwick.h).

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/lumwick/lumwick.h"

namespace {

// The rectangle's pixels, one byte each (1 black), row by row.
struct Patch {
  int x0 = 0;
  int y0 = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> black;
  // There is no range check here, so callers must keep x and y inside the patch.
  std::uint8_t& at(int x, int y) { return black[std::size_t(y) * width + x]; }
};

bool pixelBlack(const CPICT_INFO& p, int x, int y) {
  // The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 and is shifted down
  // by 5.
  return (p.pixels[std::ptrdiff_t(y) * p.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

void setPixel(CPICT_INFO& p, int x, int y, bool black) {
  std::uint8_t& byte = p.pixels[std::ptrdiff_t(y) * p.bytesPerRow + x / 8];
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = black ? byte | bit : byte & ~bit;
}

// Both corners are inclusive and must already lie inside the picture, in order; a box from 3 to 3
// is one pixel wide.
Patch readPatch(const CPICT_INFO& p, int x1, int y1, int x2, int y2) {
  Patch patch{x1, y1, x2 - x1 + 1, y2 - y1 + 1, {}};
  patch.black.resize(std::size_t(patch.width) * patch.height);
  for (int y = 0; y < patch.height; ++y)
    for (int x = 0; x < patch.width; ++x) patch.at(x, y) = pixelBlack(p, x1 + x, y1 + y) ? 1 : 0;
  return patch;
}

// Every black piece reaching the patch's border made white.
void dropBorderPieces(Patch& patch) {
  std::vector<std::pair<int, int>> stack;
  // A pixel is whitened as it is pushed, not when it is popped. It therefore enters the stack at
  // most once, which is what makes the fill end.
  const auto seed = [&](int x, int y) {
    if (patch.at(x, y) == 0) return;
    patch.at(x, y) = 0;
    stack.emplace_back(x, y);
  };
  for (int x = 0; x < patch.width; ++x) {
    seed(x, 0);
    seed(x, patch.height - 1);
  }
  for (int y = 0; y < patch.height; ++y) {
    seed(0, y);
    seed(patch.width - 1, y);
  }
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    // Diagonal neighbours count as joined. The centre is visited too, but it is already white and
    // seed ignores it.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < patch.width && ny < patch.height) seed(nx, ny);
      }
    }
  }
}

}  // namespace

// Works on a byte-per-pixel copy of the clipped box and writes back only the pixels that differ. A
// box outside the page, or a picture that is not usable 1-bit, is reported as unchanged.
int MIExtractHeadLineCharacterImage(CPICT_INFO* picture, const quvel::Rect* rect) {
  if (picture == nullptr || rect == nullptr || picture->pixels == nullptr || picture->bitsPerPixel != 1 ||
      picture->width <= 0 || picture->height <= 0 || picture->bytesPerRow * 8 < picture->width) {
    return kLumwickUnchanged;
  }
  const int x1 = std::max(rect->x1, 0);
  const int y1 = std::max(rect->y1, 0);
  const int x2 = std::min(rect->x2, picture->width - 1);
  const int y2 = std::min(rect->y2, picture->height - 1);
  if (x1 > x2 || y1 > y2) return kLumwickUnchanged;
  Patch patch = readPatch(*picture, x1, y1, x2, y2);
  const auto blackCount = static_cast<std::size_t>(std::count(patch.black.begin(), patch.black.end(), 1));
  // A box that is more than half black is taken as white characters on a dark ground and inverted;
  // exactly half is left alone. This has to precede the border step, which would otherwise erase
  // the dark ground instead of what surrounds the characters.
  if (blackCount * 2 > patch.black.size()) {
    for (std::uint8_t& b : patch.black) b ^= 1;
  }
  dropBorderPieces(patch);
  bool changed = false;
  for (int y = 0; y < patch.height; ++y) {
    for (int x = 0; x < patch.width; ++x) {
      const bool black = patch.at(x, y) != 0;
      // The comparison is with the page itself, so an inversion counts as a change only where the
      // final pixel really differs.
      if (black == pixelBlack(*picture, x1 + x, y1 + y)) continue;
      setPixel(*picture, x1 + x, y1 + y, black);
      changed = true;
    }
  }
  return changed ? kLumwickCorrected : kLumwickUnchanged;
}
