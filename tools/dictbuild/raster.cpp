/*
 * Measures and repacks 1-bit pictures. The box functions start with no box and let growBox widen
 * it pixel by pixel, so a picture without ink gives an empty result. Boxes per owner come from one
 * scan that looks up the owner stored beside each black pixel.
 */
#include "tools/dictbuild/raster.h"

#include <algorithm>

namespace quvel::dictbuild {

BitImage::BitImage(int w, int h)
    : width(w),
      height(h),
      bytesPerRow(bitRowBytes(w)),
      bits(static_cast<std::size_t>(bitRowBytes(w)) * h, 0),
      owner(static_cast<std::size_t>(w) * h, 0) {}

namespace {

void growBox(std::optional<Rect>& box, int x, int y) {
  if (!box) {
    box = Rect{x, y, x, y};
    return;
  }
  box->x1 = std::min(box->x1, x);
  box->y1 = std::min(box->y1, y);
  box->x2 = std::max(box->x2, x);
  box->y2 = std::max(box->y2, y);
}

}  // namespace

std::optional<Rect> inkBox(const BitImage& image) {
  std::optional<Rect> box;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.bits.data() + static_cast<std::size_t>(y) * image.bytesPerRow;
    for (int bx = 0; bx < image.bytesPerRow; ++bx) {
      if (!row[bx]) continue;
      // The last bytes can reach past the width, so padding bits are left out: at width 10, byte 1
      // covers only x = 8 and 9.
      for (int x = bx * 8; x < std::min(image.width, bx * 8 + 8); ++x) {
        if (image.black(x, y)) growBox(box, x, y);
      }
    }
  }
  return box;
}

std::vector<std::optional<Rect>> ownerInkBoxes(const BitImage& image, int count) {
  std::vector<std::optional<Rect>> boxes(static_cast<std::size_t>(std::max(count, 0)));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint16_t o = image.owner[image.index(x, y)];
      // Owned pixels that are not black do not count, and owners above count have no place in
      // boxes.
      if (o == 0 || o > count || !image.black(x, y)) continue;
      growBox(boxes[o - 1], x, y);
    }
  }
  return boxes;
}

std::optional<Rect> ownerInkBox(const BitImage& image, std::uint16_t owner) {
  if (owner == 0) return std::nullopt;
  return ownerInkBoxes(image, owner)[owner - 1];
}

CPICT_INFO bitPicture(const BitImage& image, int dpi) {
  CPICT_INFO p{};
  p.pixels = const_cast<std::uint8_t*>(image.bits.data());
  p.width = image.width;
  p.height = image.height;
  p.bytesPerRow = image.bytesPerRow;
  p.bitsPerPixel = 1;
  p.xResolution = p.yResolution = p.workResolution = static_cast<std::int16_t>(dpi);
  return p;
}

std::size_t blackCount(const BitImage& image) {
  std::size_t n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) n += image.black(x, y) ? 1 : 0;
  }
  return n;
}

std::vector<std::uint8_t> packBox(const BitImage& image, const Rect& box) {
  // The box must lie inside the picture, as nothing here clips it. From x = 3 to 12 it is 10 wide
  // and takes 2 bytes a row; x = 12 becomes mask 0x40 of byte 1.
  const int w = box.x2 - box.x1 + 1;
  const int h = box.y2 - box.y1 + 1;
  const int rowBytes = (w + 7) / 8;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (image.black(box.x1 + x, box.y1 + y)) out[static_cast<std::size_t>(y) * rowBytes + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return out;
}

}  // namespace quvel::dictbuild
