#include "recog_jpn/char_features.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/brennick/brennick.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/box_normalise.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// W(p), sixteen patterns per row. Patterns without contour (no black
// neighbour, or all eight) weigh 0.
constexpr std::uint8_t kPatternWeight[256] = {
    0,  5,  6,  11, 5,  6,  11, 14, 6,  5,  10, 11, 11, 10, 15, 16,  // 0-15
    5,  0,  5,  6,  6,  5,  10, 11, 11, 6,  11, 10, 14, 11, 16, 15,  // 16-31
    6,  5,  0,  5,  5,  0,  5,  6,  10, 5,  6,  5,  11, 6,  11, 10,  // 32-47
    11, 6,  5,  0,  10, 5,  6,  5,  15, 10, 11, 6,  16, 11, 14, 11,  // 48-63
    5,  6,  5,  10, 0,  5,  6,  11, 5,  0,  5,  6,  6,  5,  10, 11,  // 64-79
    6,  5,  0,  5,  5,  0,  5,  6,  10, 5,  6,  5,  11, 6,  11, 10,  // 80-95
    11, 10, 5,  6,  6,  5,  0,  5,  11, 6,  5,  0,  10, 5,  6,  5,   // 96-111
    14, 11, 6,  5,  11, 6,  5,  0,  16, 11, 10, 5,  15, 10, 11, 6,   // 112-127
    6,  11, 10, 15, 5,  10, 11, 16, 0,  5,  6,  11, 5,  6,  11, 14,  // 128-143
    5,  6,  5,  10, 0,  5,  6,  11, 5,  0,  5,  6,  6,  5,  10, 11,  // 144-159
    10, 11, 6,  11, 5,  6,  5,  10, 6,  5,  0,  5,  5,  0,  5,  6,   // 160-175
    11, 10, 5,  6,  6,  5,  0,  5,  11, 6,  5,  0,  10, 5,  6,  5,   // 176-191
    11, 14, 11, 16, 6,  11, 10, 15, 5,  6,  5,  10, 0,  5,  6,  11,  // 192-207
    10, 11, 6,  11, 5,  6,  5,  10, 6,  5,  0,  5,  5,  0,  5,  6,   // 208-223
    15, 16, 11, 14, 10, 11, 6,  11, 11, 10, 5,  6,  6,  5,  0,  5,   // 224-239
    16, 15, 10, 11, 11, 10, 5,  6,  14, 11, 6,  5,  11, 6,  5,  0,   // 240-255
};

// The zone map of the grid, made once.
const ZoneCell* zoneMap() {
  static const auto cells = [] {
    std::array<ZoneCell, kGridCells> z{};
    fillZoneMap(z.data());
    return z;
  }();
  return cells.data();
}

// The work plane of the raw fine feature.
std::array<std::uint32_t, kFeaturePlaneEntries> modelPlane{};

// Bits of a zone tag: the cell also counts for zone z + 1, z + 7, z + 8.
constexpr std::uint32_t kTagNextRow = kZoneTagTwoRows;
constexpr std::uint32_t kTagNextColumn = kZoneTagTwoColumns;
constexpr std::uint32_t kTagDiagonal = kZoneTagFour & ~(kZoneTagTwoRows | kZoneTagTwoColumns);

// The counters of accumulateDirections: per direction plane the kZoneCount
// zone counters, then spare ones that take the additions of cells counting
// for fewer than four zones; neighbouring cells use different spares, so
// that their additions do not wait for each other.
constexpr int kPlaneStride = kZoneCount + 16;

// The four counters of its plane each grid cell adds to.
struct CellTargets {
  std::uint8_t zone[4];
};
const CellTargets* cellTargets() {
  static const auto targets = [] {
    std::array<CellTargets, kGridCells> t{};
    const ZoneCell* zones = zoneMap();
    for (int cell = 0; cell < kGridCells; ++cell) {
      const ZoneCell& z = zones[cell];
      const auto first = static_cast<std::uint8_t>(z.zones[0]);
      const auto spare = [cell](int slot) { return static_cast<std::uint8_t>(kZoneCount + (cell % 4) * 4 + slot); };
      t[cell].zone[0] = first;
      t[cell].zone[1] = (z.tag & kTagNextRow) ? static_cast<std::uint8_t>(first + 1) : spare(1);
      t[cell].zone[2] = (z.tag & kTagNextColumn) ? static_cast<std::uint8_t>(first + kZoneWindows) : spare(2);
      t[cell].zone[3] = (z.tag & kTagDiagonal) ? static_cast<std::uint8_t>(first + kZoneWindows + 1) : spare(3);
    }
    return t;
  }();
  return targets.data();
}

// Each pattern's direction plane as the offset of its counters.
const std::uint16_t* planeOffsets() {
  static const auto offsets = [] {
    std::array<std::uint16_t, 256> o{};
    for (int p = 0; p < 256; ++p)
      o[p] = static_cast<std::uint16_t>(kPlaneStride * directionPlaneOfPattern(static_cast<std::uint8_t>(p)));
    return o;
  }();
  return offsets.data();
}

}  // namespace

std::uint8_t patternWeight(std::uint8_t pattern) { return kPatternWeight[pattern]; }

void accumulateDirections(const std::uint8_t* map, std::uint8_t* feature) {
  std::uint32_t counters[kDirectionPlanes * kPlaneStride] = {};
  const CellTargets* targets = cellTargets();
  const std::uint16_t* planeOffset = planeOffsets();
  auto add = [&](int cell) {
    const std::uint8_t p = map[cell];
    const std::uint32_t weight = kPatternWeight[p];
    if (weight == 0) return;
    std::uint32_t* plane = counters + planeOffset[p];
    const CellTargets& t = targets[cell];
    plane[t.zone[0]] += weight;
    plane[t.zone[1]] += weight;
    plane[t.zone[2]] += weight;
    plane[t.zone[3]] += weight;
  };
  // Most of the map is blank (pattern 0): eight cells at a time pass over it.
  int cell = 0;
  for (; cell + 8 <= kGridCells; cell += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, map + cell, sizeof eight);
    if (eight == 0) continue;
    for (int k = 0; k < 8; ++k) add(cell + k);
  }
  for (; cell < kGridCells; ++cell) add(cell);
  for (int d = 0; d < kDirectionPlanes; ++d)
    for (int z = 0; z < kZoneCount; ++z)
      feature[d * kZoneCount + z] = static_cast<std::uint8_t>(std::min<std::uint32_t>(counters[d * kPlaneStride + z], 255));
}

namespace {

// The raw fine feature through the power tables into `work`; false when the
// dictionary has nothing to project with.
bool transformFineFeature(const FineDictionary& fine, const std::uint8_t* raw, float* work) {
  if (fine.n <= 0 || fine.powerTable0.size() < 256 || fine.powerTable1.size() < 256) return false;
  for (std::int32_t j = 0; j < kFineGradientBytes; ++j) work[j] = fine.powerTable0[raw[j]];
  for (std::int32_t j = kFineGradientBytes; j < kFineFeatureBytes; ++j) work[j] = fine.powerTable1[raw[j]];
  return true;
}

}  // namespace

void compressFineFeature(const FineDictionary& fine, const std::uint8_t* raw, float* work, float* out,
                         ProjectionKernel kernel) {
  if (!transformFineFeature(fine, raw, work)) return;
  kernel(work + fine.m, fine.projection.data(), fine.n, fine.d, out);
}

void compressFineFeature(const FineDictionary& fine, const std::uint8_t* raw, float* work, float* out,
                         const DistanceKernels& kernels) {
  const bool paired = kernels.pairedProjection != nullptr &&
                      fine.projectionPairs.size() == projectionPairsSize(fine.n, fine.d) &&
                      !fine.projectionPairs.empty();
  if (!paired) return compressFineFeature(fine, raw, work, out, kernels.projection);
  if (!transformFineFeature(fine, raw, work)) return;
  kernels.pairedProjection(work + fine.m, fine.projection.data(), fine.projectionPairs.data(), fine.n, fine.d, out);
}

}  // namespace quvel::kestrun

using quvel::kestrun::BoxWorkRecord;

std::int16_t pcmkwk(const CPICT_INFO* image, BoxWorkRecord* box) {
  if (image == nullptr || box == nullptr || box->feature == nullptr) return kRcgUnusable;
  const std::int16_t status = quvel::kestrun::normaliseBox(*image, *box);
  if (status != kRcgOk) return status;
  quvel::kestrun::accumulateDirections(quvel::kestrun::neighbourMap(), box->feature);
  return kRcgOk;
}

std::int16_t pcmkwk2(const CPICT_INFO* image, BoxWorkRecord* box) {
  using namespace quvel::kestrun;
  if (image == nullptr || box == nullptr || box->rawFeature == nullptr) return kRcgUnusable;
  if (box->width < 1 || box->height < 1) return kRcgBlankBox;
  // The box, cut to the picture (as wide as its rows).
  const BitPicture p = BitPicture::fullRows(*image);
  std::int32_t x = box->x, y = box->y, width = box->width, height = box->height;
  if (!p.clip(x, y, width, height)) return kRcgBlankBox;

  (void)mdlV2(p.row(y) + x / 8, p.bytesPerRow, x % 8, 0, width, height, modelPlane.data(), kModelFrame, kModelFrame, kModelMargin,
              kModelMargin, kModelSize, kModelSize, kModelLineDensity);
  (void)ver2Feat(modelPlane.data(), kModelSize, box->rawFeature, kGradientGain);
  (void)peripheralFeat(modelPlane.data(), kModelSize, box->rawFeature + kFineGradientBytes);
  return kRcgOk;
}

std::int16_t featCompress(BoxWorkRecord* box) {
  using namespace quvel::kestrun;
  if (box == nullptr || box->rawFeature == nullptr || box->projection == nullptr) return kRcgUnusable;
  FineDictionary& fine = dictionarySet().fine;
  if (fine.work0.size() < static_cast<std::size_t>(kFineFeatureBytes)) return kRcgOk;  // no fine dictionary open
  compressFineFeature(fine, box->rawFeature, fine.work0.data(), box->projection, distanceKernels());
  return kRcgOk;
}
