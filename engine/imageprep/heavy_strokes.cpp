#include "engine/imageprep/heavy_strokes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"

namespace {

// Resolution assumed for a picture that states none.
constexpr int kAssumedDpi = 300;
// Character-sized components: the longer side of the box between
// dpi / kSmallestCharDivisor and dpi / kLargestCharDivisor pixels.
constexpr int kSmallestCharDivisor = 50;
constexpr int kLargestCharDivisor = 4;

bool isBitPicture(const CPICT_INFO* picture) {
  return picture != nullptr && picture->pixels != nullptr && picture->bitsPerPixel == 1 &&
         picture->bytesPerRow > 0 && picture->width > 0 && picture->height > 0;
}

// Sum over the pixels of one component of the shorter of its row run and
// its column run (both within the component), with the pixel count.
struct ThicknessSum {
  std::uint64_t sum = 0;
  std::uint64_t pixels = 0;
};

// `grid` is work space of the group's box, reused between groups.
ThicknessSum componentThickness(const RunGroup& group, std::vector<std::uint16_t>& grid) {
  const std::int32_t w = group.x2 - group.x1 + 1;
  const std::int32_t h = group.y2 - group.y1 + 1;
  // Each pixel first holds the length of its row run.
  grid.assign(std::size_t(w) * std::size_t(h), 0);
  for (const RowRun* r = group.runs; r != nullptr; r = r->next) {
    const auto length = static_cast<std::uint16_t>(r->last - r->first + 1);
    std::uint16_t* row = grid.data() + std::size_t(r->row - group.y1) * std::size_t(w);
    std::fill(row + (r->first - group.x1), row + (r->last - group.x1) + 1, length);
  }
  ThicknessSum total;
  for (std::int32_t x = 0; x < w; ++x) {
    for (std::int32_t y = 0; y < h;) {
      if (grid[std::size_t(y) * std::size_t(w) + std::size_t(x)] == 0) {
        ++y;
        continue;
      }
      std::int32_t end = y;
      while (end < h && grid[std::size_t(end) * std::size_t(w) + std::size_t(x)] != 0) ++end;
      const auto column = std::uint64_t(end - y);
      for (std::int32_t k = y; k < end; ++k) {
        total.sum += std::min<std::uint64_t>(column, grid[std::size_t(k) * std::size_t(w) + std::size_t(x)]);
      }
      total.pixels += column;
      y = end;
    }
  }
  return total;
}

// 1 for a black pixel inside the picture, 0 otherwise.
int inkAt(const CPICT_INFO& picture, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
  return bitIsSet(bitRow(picture, y), x) ? 1 : 0;
}

// Whether clearing the black pixel (x, y) leaves every connection as it
// was: its 8-connectivity number (Yokoi) is 1, that is its black neighbours
// form exactly one 8-connected piece that touches white on one stretch.
bool clearingKeepsConnections(const CPICT_INFO& picture, std::int32_t x, std::int32_t y) {
  // Neighbours counter-clockwise from the east; the first repeats at the end.
  static constexpr std::int32_t kDx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  static constexpr std::int32_t kDy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
  int white[9];
  for (int k = 0; k < 9; ++k) white[k] = 1 - inkAt(picture, x + kDx[k], y + kDy[k]);
  int pieces = 0;
  for (int k = 0; k < 8; k += 2) pieces += white[k] - white[k] * white[k + 1] * white[k + 2];
  return pieces == 1;
}

// Whether the column pass may clear the black pixel (x, y) of `picture`,
// whose row pass has been made on `before`: not when the row pass took a
// pixel off beside it and the row through it has fewer than
// kThinnedRunMin - 1 pixels left, the edge of a slanted or curved stroke
// that the row pass has already thinned across; a second pixel off would
// thin curves to hairlines while straight strokes keep their width.
bool columnPassMayClear(const CPICT_INFO& picture, const CPICT_INFO& before, std::int32_t x, std::int32_t y) {
  const bool clearedBeside = (inkAt(before, x - 1, y) != inkAt(picture, x - 1, y)) ||
                             (inkAt(before, x + 1, y) != inkAt(picture, x + 1, y));
  if (!clearedBeside) return true;
  std::int32_t left = x;
  while (inkAt(picture, left - 1, y) != 0) --left;
  std::int32_t right = x;
  while (inkAt(picture, right + 1, y) != 0) ++right;
  return right - left + 1 >= kThinnedRunMin - 1;
}

// Clears the ends of one black run of kThinnedRunMin pixels or more, lying
// from `first` to `last` along a row (alongRow) or a column.
void thinRunEnds(CPICT_INFO& picture, const CPICT_INFO& before, bool alongRow, std::int32_t line, std::int32_t first,
                 std::int32_t last) {
  if (last - first + 1 < kThinnedRunMin) return;
  for (const std::int32_t at : {first, last}) {
    const std::int32_t x = alongRow ? at : line;
    const std::int32_t y = alongRow ? line : at;
    if (!alongRow && !columnPassMayClear(picture, before, x, y)) continue;
    if (clearingKeepsConnections(picture, x, y)) bitClear(bitRow(picture, y), x);
  }
}

// One pass of thinning along every row (alongRow) or every column. Runs are
// found before their ends are cleared, so a run loses at most one pixel at
// each end.
void thinRunsAlong(CPICT_INFO& picture, const CPICT_INFO& before, bool alongRow) {
  const std::int32_t lines = alongRow ? picture.height : picture.width;
  const std::int32_t length = alongRow ? picture.width : picture.height;
  for (std::int32_t line = 0; line < lines; ++line) {
    const auto ink = [&](std::int32_t at) { return alongRow ? inkAt(picture, at, line) : inkAt(picture, line, at); };
    for (std::int32_t at = 0; at < length;) {
      if (ink(at) == 0) {
        ++at;
        continue;
      }
      std::int32_t end = at;
      while (end < length && ink(end) != 0) ++end;
      thinRunEnds(picture, before, alongRow, line, at, end - 1);
      at = end;
    }
  }
}

}  // namespace

StrokeThickness measureStrokeThickness(const CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return {};
  RunGroup* list = nullptr;
  const quvel::Rect whole{0, 0, bitRowPixels(*picture) - 1, picture->height - 1};
  if (extractRunGroupList(&list, picture, whole) != kComponentOk || list == nullptr) return {};
  const int dpi = picture->xResolution > 0 ? picture->xResolution : kAssumedDpi;
  const std::int32_t smallest = std::max(1, dpi / kSmallestCharDivisor);
  const std::int32_t largest = dpi / kLargestCharDivisor;
  std::vector<std::int32_t> sizes;
  std::vector<std::uint16_t> grid;
  ThicknessSum total;
  for (RunGroup* g = list->next; g != list; g = g->next) {
    const std::int32_t side = std::max(g->x2 - g->x1 + 1, g->y2 - g->y1 + 1);
    if (side < smallest || side > largest) continue;
    sizes.push_back(side);
    const ThicknessSum one = componentThickness(*g, grid);
    total.sum += one.sum;
    total.pixels += one.pixels;
  }
  freeRunGroupList(&list);
  if (sizes.size() < kHeavyStrokeMinComponents || total.pixels == 0) return {};
  const auto nth = sizes.begin() + std::ptrdiff_t(sizes.size() * 9 / 10);
  std::nth_element(sizes.begin(), nth, sizes.end());
  const double thickness = double(total.sum) / double(total.pixels);
  return {thickness, thickness / double(*nth)};
}

bool thinBitImageStrokes(CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return false;
  // The picture as it was before the row pass, for the column pass.
  const std::size_t bytes = std::size_t(picture->bytesPerRow) * std::size_t(picture->height);
  std::vector<std::uint8_t> pixels(picture->pixels, picture->pixels + bytes);
  CPICT_INFO before = *picture;
  before.pixels = pixels.data();
  thinRunsAlong(*picture, before, true);
  thinRunsAlong(*picture, before, false);
  before.pixels = nullptr;
  return true;
}

double sampledStrokeThickness(const CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return 0;
  std::uint64_t sum = 0;
  std::uint64_t pixels = 0;
  const std::int32_t width = picture->width;
  const std::int32_t height = picture->height;
  // Length of the column run across (x, y), counted to kSampledRunCap.
  const auto columnRun = [&](std::int32_t x, std::int32_t y) {
    std::int32_t length = 1;
    for (std::int32_t up = y - 1; up >= 0 && length < kSampledRunCap && bitIsSet(bitRow(*picture, up), x); --up) ++length;
    for (std::int32_t down = y + 1; down < height && length < kSampledRunCap && bitIsSet(bitRow(*picture, down), x); ++down) ++length;
    return length;
  };
  for (std::int32_t y = 0; y < height; y += kSampledRowStep) {
    const std::uint8_t* row = bitRow(*picture, y);
    for (std::int32_t x = 0; x < width;) {
      if ((x & 7) == 0 && row[x >> 3] == 0) {
        x += 8;
        continue;
      }
      if (!bitIsSet(row, x)) {
        ++x;
        continue;
      }
      std::int32_t end = x + 1;
      while (end < width && bitIsSet(row, end)) ++end;
      const std::int32_t rowRun = end - x;
      for (std::int32_t k = x; k < end; ++k) sum += std::uint64_t(std::min(rowRun, columnRun(k, y)));
      pixels += std::uint64_t(rowRun);
      x = end;
    }
  }
  return pixels == 0 ? 0 : double(sum) / double(pixels);
}

bool thinStrokesOfHeavyPage(CPICT_INFO* picture) {
  if (sampledStrokeThickness(picture) < kSampledThicknessMin) return false;
  if (!hasSwollenStrokes(measureStrokeThickness(picture))) return false;
  return thinBitImageStrokes(picture);
}
