#include "recog_jpn/box_normalise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/brennick/brennick.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/print_repair.h"
#include "recog_jpn/settings.h"

namespace quvel::kestrun {

namespace {

std::array<std::uint8_t, kGridCells> theNeighbourMap{};

struct KeptBoxState {
  KeptBoxImage kept{};
  bool present = false;
};
KeptBoxState& keptState() {
  static KeptBoxState state;
  return state;
}

// Whether row `y` of the picture has a black pixel in columns x1..x2.
bool rowHasInk(const BitPicture& p, std::int32_t y, std::int32_t x1, std::int32_t x2) {
  const std::uint8_t* row = p.row(y);
  const std::int32_t firstByte = x1 >> 3;
  const std::int32_t lastByte = x2 >> 3;
  const auto headMask = static_cast<std::uint8_t>(0xFFu >> (x1 & 7));
  const auto tailMask = static_cast<std::uint8_t>(0xFFu << (7 - (x2 & 7)));
  if (firstByte == lastByte) return (row[firstByte] & headMask & tailMask) != 0;
  if ((row[firstByte] & headMask) != 0 || (row[lastByte] & tailMask) != 0) return true;
  for (std::int32_t b = firstByte + 1; b < lastByte; ++b)
    if (row[b] != 0) return true;
  return false;
}

// Makes `picture` the kept box image with the rectangle of `box`.
const KeptBoxImage& keepBoxImage(CPICT_INFO picture, const BoxWorkRecord& box) {
  KeptBoxState& s = keptState();
  s.kept.image = picture;
  s.kept.box = box;
  s.present = true;
  return s.kept;
}

// The neighbour pattern of a grid cell from the nine samples around it,
// west to east in each group of three bits: bits 0-2 the row below it
// (south-west, south, south-east), bits 3-5 its own row (west, itself,
// east), bits 6-8 the row above (north-west, north, north-east).
const std::uint16_t* neighbourPatterns() {
  static const auto table = [] {
    std::array<std::uint16_t, 512> t{};
    constexpr std::uint8_t kBits[9] = {kNeighbourSouthWest, kNeighbourSouth, kNeighbourSouthEast,
                                       kNeighbourWest,      0,               kNeighbourEast,
                                       kNeighbourNorthWest, kNeighbourNorth, kNeighbourNorthEast};
    for (int w = 0; w < 512; ++w)
      for (int b = 0; b < 9; ++b)
        if (w & (1 << b)) t[w] |= kBits[b];
    return t;
  }();
  return table.data();
}

}  // namespace

std::uint8_t* neighbourMap() { return theNeighbourMap.data(); }

const KeptBoxImage* keptBoxImage() { return keptState().present ? &keptState().kept : nullptr; }

void releaseKeptBoxImage() {
  KeptBoxState& s = keptState();
  if (!s.present) return;
  ClearCPictInfo(&s.kept.image);
  s.kept = KeptBoxImage{};
  s.present = false;
}

void samplePositions(std::int32_t first, std::int32_t extent, std::int32_t (&positions)[kSampleCount]) {
  // Integer stepping: quotient and remainder of (extent - 1) / 47 with an
  // error accumulator give floor(k x (extent - 1) / 47) without a division
  // per sample.
  constexpr std::int32_t kSteps = kSampleCount - 1;
  const std::int32_t quotient = (extent - 1) / kSteps;
  const std::int32_t remainder = (extent - 1) % kSteps;
  std::int32_t position = first;
  std::int32_t error = 0;
  for (int k = 0; k < kSampleCount; ++k) {
    positions[k] = position;
    position += quotient;
    error += remainder;
    if (error >= kSteps) {
      error -= kSteps;
      ++position;
    }
  }
}

std::int16_t buildNeighbourMap(const CPICT_INFO& image, const BoxWorkRecord& box) {
  const BitPicture p(image);
  if (p.empty() || !p.holds(box.x, box.y, box.width, box.height)) return kRcgBlankBox;
  bool ink = false;
  for (std::int32_t y = box.y; y < box.y + box.height && !ink; ++y) ink = rowHasInk(p, y, box.x, box.x + box.width - 1);
  if (!ink) return kRcgBlankBox;

  std::int32_t rows[kSampleCount];
  std::int32_t columns[kSampleCount];
  samplePositions(box.y, box.height, rows);
  samplePositions(box.x, box.width, columns);

  // The samples of each sample row as the bits of a word: bit j is the
  // sample of column j.
  std::uint64_t inkRows[kSampleCount];
  for (int i = 0; i < kSampleCount; ++i) {
    const std::uint8_t* row = p.row(rows[i]);
    std::uint64_t bits = 0;
    for (int j = 0; j < kSampleCount; ++j) {
      const std::int32_t x = columns[j];
      bits |= std::uint64_t{(row[x >> 3] >> (7 - (x & 7))) & 1u} << j;
    }
    inkRows[i] = bits;
  }
  // Grid cell (r, c) holds the samples around it: sample (i, j) lies on
  // grid cell (i + 1, j + 1), so the cell's neighbours are the samples of
  // rows r - 2 .. r and columns c - 2 .. c, looked up three rows at once.
  const std::uint16_t* patterns = neighbourPatterns();
  std::uint8_t* map = theNeighbourMap.data();
  std::memset(map, 0, kGridCells);
  for (int r = 0; r < kGridSize; ++r) {
    const std::uint64_t below = r < kSampleCount ? inkRows[r] << 2 : 0;
    const std::uint64_t level = r >= 1 && r - 1 < kSampleCount ? inkRows[r - 1] << 2 : 0;
    const std::uint64_t above = r >= 2 ? inkRows[r - 2] << 2 : 0;
    const std::uint64_t any = below | level | above;
    if (any == 0) continue;
    // Columns whose three-column window holds a sample.
    const int first = std::max(0, std::countr_zero(any) - 2);
    const int last = std::min(kGridSize - 1, 63 - std::countl_zero(any));
    std::uint8_t* out = map + r * kGridSize;
    for (int c = first; c <= last; ++c) {
      const auto window = static_cast<std::uint32_t>(((below >> c) & 7) | ((level >> c) & 7) << 3 | ((above >> c) & 7) << 6);
      out[c] = static_cast<std::uint8_t>(patterns[window]);
    }
  }
  return kRcgOk;
}

std::int16_t normaliseBox(const CPICT_INFO& image, const BoxWorkRecord& record) {
  if (record.width < 1 || record.height < 1) return kRcgBlankBox;
  const CPICT_INFO page = fullRowBitPicture(image);
  BoxWorkRecord box = record;
  if (!BitPicture(page).clip(box.x, box.y, box.width, box.height)) return kRcgBlankBox;

  // The source: the page and the box, or the repaired box inside its margin.
  ScopedPicture repaired;
  if (engineLowQualityRecog() == 1) {
    const std::int16_t kind = classifyPrintQuality(page, box.x, box.y, box.width, box.height);
    if (kind != kRepairNone &&
        repairBoxImage(page, repaired.record, box.x, box.y, box.x + box.width - 1, box.y + box.height - 1, kind) != 0)
      ClearCPictInfo(&repaired.record);  // not repaired: the page is sampled as it is
  }
  const CPICT_INFO& source = repaired.empty() ? page : repaired.record;
  BoxWorkRecord sourceBox = box;
  if (!repaired.empty()) sourceBox.x = sourceBox.y = 2;

  const double scaleX = static_cast<double>(kSampleCount) / box.width;
  const double scaleY = static_cast<double>(kSampleCount) / box.height;
  releaseKeptBoxImage();

  if (box.width >= kZoomBelowSide && box.height >= kZoomBelowSide) {
    if (repaired.empty()) return buildNeighbourMap(page, box);
    const KeptBoxImage& kept = keepBoxImage(repaired.release(), sourceBox);
    return buildNeighbourMap(kept.image, kept.box);
  }

  ScopedPicture zoomed;
  const std::int16_t zoom =
      zoomRect(&source, sourceBox.x, sourceBox.y, sourceBox.x + sourceBox.width - 1,
               sourceBox.y + sourceBox.height - 1, &zoomed.record, scaleX, scaleY,
               static_cast<std::int16_t>(recogSettings().zoomLevel), kZoomThreshold);
  if (zoom != kRcgOk) return zoom;
  BoxWorkRecord zoomedBox = box;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  (void)rectangle(&zoomed.record, &x, &y, &width, &height);
  if (width < 1 || height < 1) return kRcgBlankBox;
  zoomedBox.x = x;
  zoomedBox.y = y;
  zoomedBox.width = width;
  zoomedBox.height = height;
  const KeptBoxImage& kept = keepBoxImage(zoomed.release(), zoomedBox);
  return buildNeighbourMap(kept.image, kept.box);
}

}  // namespace quvel::kestrun
