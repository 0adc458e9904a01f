#pragma once
// Saving a rectangle of a page image with its text painted over: the
// export of a page's background.

#include <string>

#include "app/core/image_regions.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

// How far each side of a styled layout line is grown before it is painted.
inline constexpr int kLineMargin = 10;

// SaveImageRegion, with the picture painted in its background colour
// before it is cut: first the `areaCount` rectangles of `areas` (a block
// of Rect: left, top, right exclusive, bottom exclusive; null or a count of
// 0 for none), then the lines of the page layout file `layoutPath` whose
// kind is above 100, each grown by kLineMargin on every side and kept
// inside the picture (left and top at least 0, right at most width - 1,
// bottom at most height - 1). The letters painted over are the picture's
// own dark pixels. 1 when saved, else 0.
int SaveImageRegionWithoutText(const ImageFileFacts& source, const RegionTarget& target, GHandle areas,
                               int areaCount, const std::string& layoutPath);

}  // namespace quvel::app
