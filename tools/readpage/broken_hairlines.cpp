// Broken hairlines closed by one pass over each row's runs of white; the
// columns of ink at a gap's ends are measured only where a gap is short
// enough.

#include "tools/readpage/broken_hairlines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "tools/readpage/row_bytes.h"

namespace quvel::readpage {

namespace {

bool inkAt(const CPICT_INFO& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
  return (rowOf(p, y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

// Whether the column of ink through `x`, `y` (black) is at most `most`
// pixels tall.
bool columnAtMost(const CPICT_INFO& p, int x, int y, int most) {
  int tall = 1;
  for (int v = y - 1; tall <= most && inkAt(p, x, v); --v) ++tall;
  for (int v = y + 1; tall <= most && inkAt(p, x, v); ++v) ++tall;
  return tall <= most;
}

// First column from `x` on row `y` whose pixel is (`black`) or not; the
// row's width when none is.
int nextOf(const CPICT_INFO& p, int x, int y, bool black) {
  while (x < p.width && inkAt(p, x, y) != black) ++x;
  return x;
}

// Appends to `gaps` the runs of white of row `y` that close a hairline, as
// {first column, end}.
void findRowGaps(const CPICT_INFO& p, int y, const HairlineSizes& sizes, std::vector<std::pair<int, int>>& gaps) {
  int x = nextOf(p, 0, y, true);
  while (x < p.width) {
    const int white = nextOf(p, x, y, false);
    const int black = nextOf(p, white, y, true);
    if (black < p.width && black - white <= sizes.gap && columnAtMost(p, white - 1, y, sizes.height) &&
        columnAtMost(p, black, y, sizes.height)) {
      gaps.emplace_back(white, black);
    }
    x = black;
  }
}

}  // namespace

bool hasHairlines(const StrokeMeasure& strokes, int dpi) {
  if (dpi <= 0 || strokes.width <= 0) return false;
  return strokes.width * kStrokeWidthDpi / dpi <= kHairlineMaxStrokeWidth;
}

HairlineSizes hairlineSizesAt(int dpi) {
  if (dpi <= 0) return {};
  const double scale = dpi / 300.0;
  return {std::max(1, static_cast<int>(std::lround(kHairlineGap300 * scale))),
          std::max(1, static_cast<int>(std::lround(kHairlineHeight300 * scale)))};
}

long mendBrokenHairlines(CPICT_INFO& picture, const HairlineSizes& sizes) {
  if (!isWholeOneBit(picture) || sizes.gap < 1 || sizes.height < 1) return 0;
  long mended = 0;
  try {
    std::vector<std::vector<std::pair<int, int>>> gaps(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) findRowGaps(picture, y, sizes, gaps[static_cast<std::size_t>(y)]);
    for (int y = 0; y < picture.height; ++y) {
      std::uint8_t* row = rowOf(picture, y);
      for (const auto& [from, end] : gaps[static_cast<std::size_t>(y)]) {
        for (int x = from; x < end; ++x) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
        mended += end - from;
      }
    }
  } catch (const std::bad_alloc&) {
    return 0;  // no room for the work: the page is read as it is
  }
  return mended;
}

}  // namespace quvel::readpage
