/*
 * Cuts a rectangle out of a page and scales it by nearest-pixel sampling into a box on a white
 * square, the box's shape being chosen from the rectangle's proportions.
 */
#include "app/imageview/area_preview.h"

namespace quvel::app {

Rect AreaPreviewBox(const Rect& area) {
  const int width = area.x2 - area.x1;
  const int height = area.y2 - area.y1;
  // With y2 - y1 = 40 the limit is 43 / 4 = 10, so a difference of up to 11 in x counts as tall.
  if (width - 1 <= (height + 3) / 4) return Rect{24, 6, 36, 54};
  if (height <= (width + 3) / 4) return Rect{6, 24, 54, 36};
  return Rect{6, 6, 54, 54};
}

std::optional<PageRaster> MakeAreaPreview(const PageRaster& page, const Rect& area) {
  std::optional<PageRaster> preview = makeRaster(kAreaPreviewSide, kAreaPreviewSide, 24, {});
  if (!preview) return std::nullopt;
  // The rectangle's right and bottom are inside it.
  const Rect source{area.x1, area.y1, area.x2 + 1, area.y2 + 1};
  Rect inside;
  // A rectangle only partly on the page is refused as well, so the sampling below stays within the
  // page.
  if (!intersectRect(inside, source, Rect{0, 0, page.width, page.height}) || inside != source) return std::nullopt;
  fillRasterRect(*preview, Rect{0, 0, kAreaPreviewSide, kAreaPreviewSide}, 0xFFFFFF);
  const Rect box = AreaPreviewBox(area);
  const int boxWidth = box.x2 - box.x1;
  const int boxHeight = box.y2 - box.y1;
  const int sourceWidth = source.x2 - source.x1;
  const int sourceHeight = source.y2 - source.y1;
  for (int y = 0; y < boxHeight; ++y) {
    // Integer division rounds down: for 100 source rows in 48, the last row, 47, reads row 97.
    const int sy = source.y1 + y * sourceHeight / boxHeight;
    for (int x = 0; x < boxWidth; ++x) {
      const int sx = source.x1 + x * sourceWidth / boxWidth;
      const RasterColour c = page.colourOf(page.pixel(sx, sy));
      preview->setPixel(box.x1 + x, box.y1 + y, preview->nearestValue(c));
    }
  }
  return preview;
}

}  // namespace quvel::app
