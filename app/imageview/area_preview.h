#pragma once
// The small preview of an image rectangle that the one-character
// recognition shows: 60 × 60 white pixels with the rectangle stretched,
// without smoothing, into a tall, wide or square box.

#include <optional>

#include "app/imageview/page_raster.h"
#include "platform/base/rect.h"

namespace quvel::app {

inline constexpr int kAreaPreviewSide = 60;

// The box inside the preview for a rectangle whose right and bottom lie
// inside it: (24, 6, 36, 54) tall, (6, 24, 54, 36) wide, else
// (6, 6, 54, 54).
Rect AreaPreviewBox(const Rect& area);
// The preview at 24 bits; nothing when the rectangle lies outside the page.
std::optional<PageRaster> MakeAreaPreview(const PageRaster& page, const Rect& area);

}  // namespace quvel::app
