#include "platform/ostrel/stroke_measure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/base/bit_pixels.h"

namespace quvel::ostrel {
namespace {

using RunLength = std::uint16_t;
constexpr std::int32_t kLongestRun = std::numeric_limits<RunLength>::max();

// Run lengths through every pixel of a box: along the rows (`across`) and
// along the columns (`down`), 0 on paper.
struct RunMaps {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<RunLength> across;
  std::vector<RunLength> down;

  RunLength& at(std::vector<RunLength>& map, std::size_t x, std::size_t y) { return map[y * width + x]; }
};

RunLength clampRun(std::size_t length) {
  return static_cast<RunLength>(std::min<std::size_t>(length, kLongestRun));
}

// The runs of black along a line of `count` pixels: black(i) tells a pixel,
// put(i, length) records the run through it.
template <class Black, class Put>
void markRuns(std::size_t count, Black black, Put put) {
  std::size_t i = 0;
  while (i < count) {
    if (!black(i)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < count && black(i)) ++i;
    for (std::size_t j = start; j < i; ++j) put(j, clampRun(i - start));
  }
}

RunMaps runMaps(const CPICT_INFO& image, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  RunMaps maps;
  maps.width = static_cast<std::size_t>(x2 - x1 + 1);
  maps.height = static_cast<std::size_t>(y2 - y1 + 1);
  maps.across.assign(maps.width * maps.height, 0);
  maps.down.assign(maps.width * maps.height, 0);
  for (std::size_t y = 0; y < maps.height; ++y) {
    const std::uint8_t* row =
        image.pixels + (static_cast<std::size_t>(y1) + y) * static_cast<std::size_t>(image.bytesPerRow);
    markRuns(
        maps.width, [&](std::size_t x) { return bitPixel(row, x1 + static_cast<std::int32_t>(x)); },
        [&](std::size_t x, RunLength n) { maps.at(maps.across, x, y) = n; });
  }
  for (std::size_t x = 0; x < maps.width; ++x) {
    markRuns(
        maps.height, [&](std::size_t y) { return maps.at(maps.across, x, y) != 0; },
        [&](std::size_t y, RunLength n) { maps.at(maps.down, x, y) = n; });
  }
  return maps;
}

// Mean length of the runs of `along` (walked line by line, `count` pixels
// each) whose every pixel lies on a run of `crossing` at least twice as
// long; `runs` gets their number.
template <class Along, class Crossing>
double crossingRuns(std::size_t lines, std::size_t count, Along along, Crossing crossing, std::int32_t& runs) {
  double sum = 0;
  runs = 0;
  for (std::size_t line = 0; line < lines; ++line) {
    std::size_t i = 0;
    while (i < count) {
      const RunLength n = along(line, i);
      if (n == 0) {
        ++i;
        continue;
      }
      bool elongated = true;
      for (std::size_t j = i; j < i + n; ++j) elongated = elongated && crossing(line, j) >= 2 * n;
      if (elongated) {
        ++runs;
        sum += n;
      }
      i += n;
    }
  }
  return runs > 0 ? sum / runs : 0;
}

}  // namespace

StrokeMeasure measureStrokes(const CPICT_INFO& image, const Rect& box) {
  StrokeMeasure m;
  if (image.pixels == nullptr || image.bitsPerPixel != 1) return m;
  const std::int32_t x1 = std::max(box.x1, 0);
  const std::int32_t y1 = std::max(box.y1, 0);
  const std::int32_t x2 = std::min(box.x2, image.width - 1);
  const std::int32_t y2 = std::min(box.y2, image.height - 1);
  if (x1 > x2 || y1 > y2) return m;
  RunMaps maps = runMaps(image, x1, y1, x2, y2);

  double widthSum = 0;
  double squareSum = 0;
  for (std::size_t i = 0; i < maps.across.size(); ++i) {
    if (maps.across[i] == 0) continue;
    ++m.ink;
    const double local = std::min(maps.across[i], maps.down[i]);
    widthSum += local;
    squareSum += local * local;
  }
  if (m.ink == 0) return m;
  m.width = widthSum / m.ink;
  m.widthSpread = std::sqrt(std::max(0.0, squareSum / m.ink - m.width * m.width));
  // Bars: vertical runs, column by column; stems: horizontal runs, row by row.
  m.barThickness = crossingRuns(
      maps.width, maps.height, [&](std::size_t x, std::size_t y) { return maps.at(maps.down, x, y); },
      [&](std::size_t x, std::size_t y) { return maps.at(maps.across, x, y); }, m.barRuns);
  m.stemThickness = crossingRuns(
      maps.height, maps.width, [&](std::size_t y, std::size_t x) { return maps.at(maps.across, x, y); },
      [&](std::size_t y, std::size_t x) { return maps.at(maps.down, x, y); }, m.stemRuns);
  return m;
}

}  // namespace quvel::ostrel
