/*
 * Scales a 1-bit picture by sampling. zoomByRound works out the target size, builds one column map
 * that serves all rows, then picks a source row for each target row and lets zoomRow gather the
 * mapped bits into bytes.
 */
#include "engine/imageprep/binary_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/imageio/imageio.h"

namespace {

bool bitAt(const std::uint8_t* row, std::int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// The source column of every target column, up to the first one whose
// source lies past the picture.
std::vector<std::int32_t> columnMap(std::int32_t targetColumns, std::int32_t sourceWidth, double sx) {
  std::vector<std::int32_t> map;
  map.reserve(std::size_t(std::max(targetColumns, 0)));
  for (std::int32_t i = 0; i < targetColumns; ++i) {
    const auto s = std::int32_t(i / sx + 0.5);
    // Source columns never decrease, so the first one past the edge ends the map. Doubling a width
    // of 10 maps column 18 to 9, but 19 to 10, which is left out.
    if (s >= sourceWidth) break;
    map.push_back(s);
  }
  return map;
}

// One target row from one source row, eight target pixels per byte.
void zoomRow(const std::uint8_t* source, std::uint8_t* target, const std::vector<std::int32_t>& map) {
  const std::size_t n = map.size();
  for (std::size_t byte = 0; byte * 8 < n; ++byte) {
    std::uint8_t v = 0;
    const std::size_t end = std::min(n, byte * 8 + 8);
    for (std::size_t i = byte * 8; i < end; ++i) {
      if (bitAt(source, map[i])) v = std::uint8_t(v | (0x80 >> (i & 7)));
    }
    target[byte] = v;
  }
}

}  // namespace

int zoomByRound(CPICT_INFO* dst, const CPICT_INFO* src, double sx, double sy) {
  *dst = *src;
  // Written as !(sx > 0) so that NaN is refused as well.
  if (src->pixels == nullptr || src->width <= 0 || src->height <= 0 || !(sx > 0) || !(sy > 0)) {
    dst->pixels = nullptr;
    return kZoomOk;
  }
  const double scaledWidth = src->width * sx + 0.5;
  const double scaledHeight = src->height * sy + 0.5;
  // Checked while still floating point, because converting an oversized value to an integer would
  // be undefined.
  if (scaledWidth >= kImgMaxDimension || scaledHeight >= kImgMaxDimension) return kZoomNoMemory;
  const auto columns = std::int32_t(scaledWidth);
  // 100 columns take 16 bytes; 128 columns take 20, as one byte is added even when the columns
  // fill whole bytes.
  const std::int32_t bytesPerRow = (columns / 8 + 1 + 3) / 4 * 4;
  dst->pixels = nullptr;
  dst->colorTable = nullptr;
  dst->colorCount = 0;
  dst->bytesPerRow = bytesPerRow;
  dst->height = std::int32_t(scaledHeight);
  dst->width = bytesPerRow * 8;
  if (dst->height > 0 && CreateNewImageToCPictInfo(dst) != kImgOk) {
    dst->pixels = nullptr;
    return kZoomNoMemory;
  }
  const std::vector<std::int32_t> map = columnMap(std::min(columns, bytesPerRow * 8), src->width, sx);
  for (std::int32_t j = 0; j < dst->height; ++j) {
    const auto s = std::int32_t(j / sy + 0.5);
    if (s >= src->height) break;
    zoomRow(src->pixels + std::ptrdiff_t(s) * src->bytesPerRow, dst->pixels + std::ptrdiff_t(j) * bytesPerRow, map);
  }
  return kZoomOk;
}
