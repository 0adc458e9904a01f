#pragma once
// Plain picture buffers the renderer works in before anything becomes a
// picture record.
//
// A GreyRaster holds ink coverage (0 = paper, 255 = full ink) and, beside
// it, the owner of each pixel: 0 for none, i + 1 for the i-th character
// drawn. Owners travel with the pixels through every geometric change, so
// the ink box of each character can be read off the final picture.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::dictbuild {

struct GreyRaster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;      // width * height
  std::vector<std::uint16_t> owner;   // width * height

  GreyRaster() = default;
  GreyRaster(int w, int h)
      : width(w), height(h), ink(static_cast<std::size_t>(w) * h, 0), owner(static_cast<std::size_t>(w) * h, 0) {}
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// A 1-bit picture in the layout of a 1-bit picture record: rows of
// bytesPerRow bytes (a multiple of 4), bit 7 the leftmost pixel, a set bit
// black. `owner` as in GreyRaster.
struct BitImage {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  std::vector<std::uint8_t> bits;
  std::vector<std::uint16_t> owner;

  BitImage() = default;
  BitImage(int w, int h);
  bool black(int x, int y) const { return quvel::bitPixel(&bits[static_cast<std::size_t>(y) * bytesPerRow], x); }
  void set(int x, int y, bool on) { quvel::putBitPixel(&bits[static_cast<std::size_t>(y) * bytesPerRow], x, on); }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// A 1-bit picture record over `image`'s rows, at `dpi` horizontally,
// vertically and as work resolution (0: none stated). It borrows the rows:
// valid while the image lives unchanged in size.
CPICT_INFO bitPicture(const BitImage& image, int dpi = 0);

// Rows padded to a multiple of 4 bytes, as picture records keep them.
constexpr int bitRowBytes(int width) { return ((width + 31) / 32) * 4; }

// Ink boxes, inclusive (x1, y1, x2, y2) as the engine keeps them.
// Box of all black pixels; empty when there are none.
std::optional<Rect> inkBox(const BitImage& image);
// Box of the black pixels owned by `owner` (1-based).
std::optional<Rect> ownerInkBox(const BitImage& image, std::uint16_t owner);
// Boxes of owners 1..count at once (index 0 = owner 1).
std::vector<std::optional<Rect>> ownerInkBoxes(const BitImage& image, int count);

// Number of black pixels.
std::size_t blackCount(const BitImage& image);

// Copies the pixels inside an inclusive box into a tight bitmap with rows of
// (width + 7) / 8 bytes: the form samples are stored in.
std::vector<std::uint8_t> packBox(const BitImage& image, const Rect& box);

}  // namespace quvel::dictbuild
