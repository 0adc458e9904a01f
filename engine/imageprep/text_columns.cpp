#include "engine/imageprep/text_columns.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "engine/imageprep/bit_blocks.h"

namespace {

// A pixel column is inked from this share of the band's height (1 / 50)
// and never below two pixels.
constexpr std::int32_t kInkDepthDivisor = 50;
constexpr std::int32_t kMinInkDepth = 2;
// Gaps of up to this many shallow pixel columns inside a run are closed:
// the sides of a column of light print hold little ink.
constexpr std::int32_t kRunBridge = 3;
// Runs narrower than this are specks, not columns.
constexpr std::int32_t kMinColumnWidth = 3;
// Clear columns: runs on average per band with ink, runs in all, the share
// of runs within a third of the median width (percent), and the page's
// width over the widest median width.
constexpr std::int32_t kMinRunsPerBand = 3;
constexpr std::int32_t kMinRuns = 12;
constexpr std::int32_t kSteadyWidthPercent = 60;
constexpr std::int32_t kPageWidthsPerColumn = 6;
// Columns of vertical text stand apart by a line gap of at least this share
// of their width (percent); the characters of horizontal lines printed on a
// grid line up in columns too, two to seven pixels apart.
constexpr std::int32_t kMinColumnGapPercent = 40;

bool isBitPicture(const CPICT_INFO* picture) {
  return picture != nullptr && picture->pixels != nullptr && picture->bitsPerPixel == 1 &&
         picture->bytesPerRow > 0 && picture->height > 0 && picture->width > 0;
}

// Adds the black pixels of rows [y1, y2) to `ink`, one count per pixel
// column from x0 (ink[0] counts pixel column x0); the columns lie inside
// the picture.
void addBandInk(const CPICT_INFO& picture, std::int32_t x0, std::int32_t y1, std::int32_t y2,
                std::vector<std::int32_t>& ink) {
  const quvel::Rect band{x0, y1, x0 + static_cast<std::int32_t>(ink.size()) - 1, y2 - 1};
  (void)countBlackByColumn(ink.data(), &picture, &band);
}

std::int32_t median(std::vector<std::int32_t> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Widths and centre distances of the runs of every band.
struct BandRuns {
  std::vector<std::int32_t> widths;
  std::vector<std::int32_t> pitches;
  std::int32_t inkedBands = 0;
};

// The runs of rows [y1, y2) over the pixel columns [x1, x2].
void measureBand(const CPICT_INFO& picture, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2,
                 BandRuns& out) {
  std::vector<std::int32_t> ink(std::size_t(x2 - x1 + 1), 0);
  addBandInk(picture, x1, y1, y2, ink);
  const std::int32_t depth = std::max(kMinInkDepth, (y2 - y1) / kInkDepthDivisor);
  std::int32_t lastCentre2 = -1;  // twice the centre of the band's last column
  bool inked = false;
  for (const InkColumnRun& run : inkColumnRuns(ink, depth, kRunBridge)) {
    const std::int32_t width = run.x2 - run.x1 + 1;
    if (width < kMinColumnWidth) continue;
    inked = true;
    out.widths.push_back(width);
    const std::int32_t centre2 = run.x1 + run.x2;
    if (lastCentre2 >= 0) out.pitches.push_back((centre2 - lastCentre2) / 2);
    lastCentre2 = centre2;
  }
  if (inked) ++out.inkedBands;
}

bool clearColumns(const BandRuns& bands, std::int32_t width, std::int32_t pageWidth) {
  const auto runs = static_cast<std::int32_t>(bands.widths.size());
  if (width <= 0 || runs < kMinRuns || runs < kMinRunsPerBand * bands.inkedBands) return false;
  if (std::int64_t(width) * kPageWidthsPerColumn > pageWidth) return false;
  const auto steady = std::count_if(bands.widths.begin(), bands.widths.end(), [width](std::int32_t w) {
    return 3 * std::abs(w - width) <= width;
  });
  return std::int64_t(steady) * 100 >= std::int64_t(runs) * kSteadyWidthPercent;
}

}  // namespace

std::vector<InkColumnRun> inkColumnRuns(std::span<const std::int32_t> ink, std::int32_t threshold,
                                        std::int32_t bridge) {
  std::vector<InkColumnRun> runs;
  const auto n = static_cast<std::int32_t>(ink.size());
  for (std::int32_t x = 0; x < n; ++x) {
    if (ink[std::size_t(x)] < threshold) continue;
    if (!runs.empty() && x - runs.back().x2 - 1 <= bridge) {
      runs.back().x2 = x;
    } else {
      runs.push_back({x, x});
    }
  }
  return runs;
}

TextColumnMeasure measureTextColumns(const CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return {};
  return measureTextColumnsIn(picture, {0, 0, picture->width - 1, picture->height - 1});
}

TextColumnMeasure measureTextColumnsIn(const CPICT_INFO* picture, const quvel::Rect& rect) {
  TextColumnMeasure m;
  if (!isBitPicture(picture)) return m;
  const std::int32_t x1 = std::max(rect.x1, 0);
  const std::int32_t x2 = std::min({rect.x2, picture->width - 1, picture->bytesPerRow * 8 - 1});
  const std::int32_t top = std::max(rect.y1, 0);
  const std::int32_t height = std::min(rect.y2, picture->height - 1) - top + 1;
  if (x2 < x1 || height <= 0) return m;
  BandRuns bands;
  for (std::int32_t band = 0; band < kTextColumnBands; ++band) {
    const std::int32_t y1 = top + std::int32_t(std::int64_t(height) * band / kTextColumnBands);
    const std::int32_t y2 = top + std::int32_t(std::int64_t(height) * (band + 1) / kTextColumnBands);
    if (y2 > y1) measureBand(*picture, x1, x2, y1, y2, bands);
  }
  m.runs = static_cast<std::int32_t>(bands.widths.size());
  const std::int32_t width = median(bands.widths);
  if (!clearColumns(bands, width, x2 - x1 + 1)) return m;
  const std::int32_t pitch = median(bands.pitches);
  if (std::int64_t(pitch - width) * 100 < std::int64_t(width) * kMinColumnGapPercent) return m;
  m.width = width;
  m.pitch = pitch;
  return m;
}
