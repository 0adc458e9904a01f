// Cutting a page box into the English recogniser's picture.

#include "platform/ferrisk/box_image.h"

#include <algorithm>

namespace quvel::ferrisk {
namespace {

// A set bit is black on the page, with the leftmost pixel in the top bit: x = 10 tests 0x20 of the
// row's byte 1. There is no bounds check, so callers must pass a position inside the page.
bool pageBlack(const CPICT_INFO& page, int x, int y) {
  const std::uint8_t byte = page.pixels[static_cast<std::size_t>(y) * page.bytesPerRow + x / 8];
  return (byte & (0x80 >> (x % 8))) != 0;
}

// Black with its eight neighbours, pixels beyond the page's edges white.
bool pageBlackWithNeighbours(const CPICT_INFO& page, int pageWidth, int x, int y) {
  // This test must come before the loop, which reads one pixel beyond x and y on each side. A
  // pixel on the page's outermost rows or columns therefore never survives thinning.
  if (x < 1 || y < 1 || x + 1 >= pageWidth || y + 1 >= page.height) return false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (!pageBlack(page, x + dx, y + dy)) return false;
  return true;
}

void clearBit(BoxPicture& p, int x, int y) {
  p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
}

int scaleFor(int textHeight, int targetTextHeight) {
  if (textHeight <= 0) return 1;
  // The division rounds up so that the text reaches the target: height 15 with target 40 gives 3,
  // hence 45 rows. Height 4 would need 10 and stops at kMaxScale; text already tall enough keeps
  // scale 1.
  return std::clamp((targetTextHeight + textHeight - 1) / textHeight, 1, kMaxScale);
}

}  // namespace

int runTargetTextHeight(const CPICT_INFO& page, bool turnLeft) {
  const bool fine = page.xResolution >= kFinePageResolution && page.yResolution >= kFinePageResolution;
  return fine && !turnLeft ? kFinePageTextHeight : kTargetTextHeight;
}

BoxPicture cutBoxPicture(const CPICT_INFO& page, const Rect& box, bool turnLeft, PictureStrokes strokes,
                         int targetTextHeight) {
  BoxPicture p;
  if (page.pixels == nullptr || page.bitsPerPixel != 1 || page.bytesPerRow <= 0) return p;
  // A missing width falls back to the whole row, and a width larger than the row is cut to it, so
  // x / 8 stays within the row's bytes.
  const int pageWidth = std::min(page.width > 0 ? page.width : page.bytesPerRow * 8, page.bytesPerRow * 8);
  const Rect b{std::max(box.x1, 0), std::max(box.y1, 0), std::min(box.x2, pageWidth - 1),
               std::min(box.y2, page.height - 1)};
  // Clipping a box that lies wholly off the page leaves its edges crossed, which is caught here
  // before any size is computed.
  if (b.x1 > b.x2 || b.y1 > b.y2) return p;
  const int w = b.x2 - b.x1 + 1, h = b.y2 - b.y1 + 1;
  // Upright size of the text: a turned box stands on its long side.
  const int uprightWidth = turnLeft ? h : w, uprightHeight = turnLeft ? w : h;
  p.box = b;
  p.turned = turnLeft;
  // A turned box 20 wide and 90 high has upright height 20; with target 40 its scale is 2 and the
  // picture is 204 by 64.
  p.scale = scaleFor(uprightHeight, targetTextHeight);
  p.width = uprightWidth * p.scale + 2 * kPictureMargin;
  p.height = uprightHeight * p.scale + 2 * kPictureMargin;
  p.bytesPerLine = (p.width + 7) / 8;
  // All bits start white, so the loops below only clear the black ones, and the padding bits stay
  // set as pictureHasInk needs.
  p.bits.assign(static_cast<std::size_t>(p.bytesPerLine) * p.height, 0xFF);
  for (int y = b.y1; y <= b.y2; ++y)
    for (int x = b.x1; x <= b.x2; ++x) {
      const bool black = strokes == PictureStrokes::Thinned ? pageBlackWithNeighbours(page, pageWidth, x, y)
                                                        : pageBlack(page, x, y);
      if (!black) continue;
      // Turned left: page column x goes to row (w - 1 - (x - x1)), page
      // row y to column (y - y1).
      const int u = turnLeft ? y - b.y1 : x - b.x1;
      const int v = turnLeft ? w - 1 - (x - b.x1) : y - b.y1;
      for (int dy = 0; dy < p.scale; ++dy)
        for (int dx = 0; dx < p.scale; ++dx)
          clearBit(p, kPictureMargin + u * p.scale + dx, kPictureMargin + v * p.scale + dy);
    }
  return p;
}

bool pictureHasInk(const BoxPicture& p) {
  // Padding bits past the width are white (set) like the margin.
  return std::any_of(p.bits.begin(), p.bits.end(), [](std::uint8_t byte) { return byte != 0xFF; });
}

Rect pictureRectToPage(const BoxPicture& p, int left, int top, int right, int bottom) {
  const int w = p.box.x2 - p.box.x1 + 1, h = p.box.y2 - p.box.y1 + 1;
  const int uprightWidth = p.turned ? h : w, uprightHeight = p.turned ? w : h;
  auto unscale = [&p](int v, int limit) { return std::clamp((v - kPictureMargin) / p.scale, 0, limit - 1); };
  // The exclusive right edge becomes inclusive before scaling down: at scale 3, left 12 and right
  // 18 give columns 0 and 1. Points in the margin are clamped to the box's edge.
  const int u1 = unscale(left, uprightWidth), u2 = unscale(right - 1, uprightWidth);
  const int v1 = unscale(top, uprightHeight), v2 = unscale(bottom - 1, uprightHeight);
  if (!p.turned) return {p.box.x1 + u1, p.box.y1 + v1, p.box.x1 + u2, p.box.y1 + v2};
  // Rows of a turned picture run against page x, so v2 gives the left edge and v1 the right: with
  // w = 20, rows 0 to 4 become x offsets 15 to 19.
  return {p.box.x1 + (w - 1 - v2), p.box.y1 + u1, p.box.x1 + (w - 1 - v1), p.box.y1 + u2};
}

}  // namespace quvel::ferrisk
