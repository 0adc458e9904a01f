#include "recog_jpn/char_features.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The work plane of the raw fine feature.
std::array<std::uint32_t, kFeaturePlaneEntries> modelPlane{};

// The zones' windows along one axis of the grid (feature_tables.cpp) cut
// into 13 blocks of at most four cells: block (g + 1) / 4 holds grid
// coordinate g, so that window k covers blocks 2k - 1 .. 2k + 1 (clipped to
// the 13). A cell's weight is added once, to its block; each zone is then
// the sum of its windows' blocks.
constexpr int kAxisBlocks = 13;
constexpr int blockOf(int g) { return (g + 1) / 4; }
static_assert(blockOf(kGridSize - 1) == kAxisBlocks - 1);

// Each pattern's weight in the 16-bit lane of its direction plane, so that
// one 64-bit addition adds a cell to the four planes' sums at once. A lane
// never overflows: a zone spans at most 12 x 12 cells of weight at most 16.
const std::uint64_t* planeLaneWeights() {
  static const auto lanes = [] {
    std::array<std::uint64_t, 256> l{};
    for (int p = 0; p < 256; ++p)
      l[p] = std::uint64_t{kPatternWeight[p]} << (16 * directionPlaneOfPattern(static_cast<std::uint8_t>(p)));
    return l;
  }();
  return lanes.data();
}

}  // namespace

std::uint8_t patternWeight(std::uint8_t pattern) { return kPatternWeight[pattern]; }

void accumulateDirections(const std::uint8_t* map, std::uint8_t* feature) {
  // The grid's columns by eight: cells 8j .. 8j + 2 lie in block 2j, cells
  // 8j + 3 .. 8j + 6 in block 2j + 1 and cell 8j + 7 in block 2j + 2; the
  // last two columns in the last block.
  static_assert(kGridSize == 50 && blockOf(0) == 0 && blockOf(2) == 0 && blockOf(3) == 1 && blockOf(6) == 1 &&
                blockOf(7) == 2 && blockOf(48) == 12 && blockOf(49) == 12);
  const std::uint64_t* lanes = planeLaneWeights();
  // blocks[1 + row block][1 + column block]: the weights of a block's
  // cells, the four planes in their lanes; a blank block before the first
  // and after the last on each axis, so that window k is always blocks
  // 2k - 1 .. 2k + 1.
  constexpr int kPadded = kAxisBlocks + 2;
  std::uint64_t blocks[kPadded][kPadded] = {};
  for (int r = 0; r < kGridSize; ++r) {
    std::uint64_t* rowBlocks = blocks[1 + blockOf(r)] + 1;
    const std::uint8_t* row = map + r * kGridSize;
    // Most of the map is blank (pattern 0): eight cells at a time pass over it.
    for (int c = 0; c + 8 <= kGridSize; c += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, row + c, sizeof eight);
      if (eight == 0) continue;
      std::uint64_t* b = rowBlocks + c / 4;
      b[0] += lanes[row[c]] + lanes[row[c + 1]] + lanes[row[c + 2]];
      b[1] += lanes[row[c + 3]] + lanes[row[c + 4]] + lanes[row[c + 5]] + lanes[row[c + 6]];
      b[2] += lanes[row[c + 7]];
    }
    rowBlocks[kAxisBlocks - 1] += lanes[row[kGridSize - 2]] + lanes[row[kGridSize - 1]];
  }
  // The column windows' sums of each row block (padded rows too), then each
  // zone from its row window's three.
  std::uint64_t rowBlockZones[kPadded][kZoneWindows];
  for (int rb = 0; rb < kPadded; ++rb)
    for (int cw = 0; cw < kZoneWindows; ++cw)
      rowBlockZones[rb][cw] = blocks[rb][2 * cw] + blocks[rb][2 * cw + 1] + blocks[rb][2 * cw + 2];
  // Zone rw + 7 cw (the row window along the grid's rows), in that order.
  std::uint64_t zones[kZoneCount];
  for (int cw = 0; cw < kZoneWindows; ++cw)
    for (int rw = 0; rw < kZoneWindows; ++rw)
      zones[rw + kZoneWindows * cw] =
          rowBlockZones[2 * rw][cw] + rowBlockZones[2 * rw + 1][cw] + rowBlockZones[2 * rw + 2][cw];
  int z = 0;
#if defined(__SSE2__)
  // Eight zones at a time: their lanes saturated to bytes, then turned so
  // that each plane's eight bytes lie together.
  for (; z + 8 <= kZoneCount; z += 8) {
    auto twoZones = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(zones + at)); };
    const __m128i low = _mm_packus_epi16(twoZones(z), twoZones(z + 2));       // zones z .. z + 3, planes 0..3 each
    const __m128i high = _mm_packus_epi16(twoZones(z + 4), twoZones(z + 6));  // zones z + 4 .. z + 7
    const __m128i t0 = _mm_unpacklo_epi8(low, high), t1 = _mm_unpackhi_epi8(low, high);
    const __m128i u0 = _mm_unpacklo_epi8(t0, t1), u1 = _mm_unpackhi_epi8(t0, t1);
    const __m128i planes01 = _mm_unpacklo_epi8(u0, u1), planes23 = _mm_unpackhi_epi8(u0, u1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(feature + z), planes01);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(feature + kZoneCount + z), _mm_unpackhi_epi64(planes01, planes01));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(feature + 2 * kZoneCount + z), planes23);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(feature + 3 * kZoneCount + z), _mm_unpackhi_epi64(planes23, planes23));
  }
#endif
  for (; z < kZoneCount; ++z)
    for (int d = 0; d < kDirectionPlanes; ++d)
      feature[d * kZoneCount + z] = static_cast<std::uint8_t>(std::min<std::uint64_t>((zones[z] >> (16 * d)) & 0xFFFFu, 255));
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
  // The dictionary's rows are finite (checked when it is read), as the
  // column kernel needs.
  const bool byColumns = kernels.columnProjection != nullptr &&
                         fine.projectionColumns.size() == projectionColumnsSize(fine.n, fine.d) &&
                         !fine.projectionColumns.empty();
  if (!byColumns) return compressFineFeature(fine, raw, work, out, kernels.projection);
  if (!transformFineFeature(fine, raw, work)) return;
  kernels.columnProjection(work + fine.m, fine.projection.data(), fine.projectionColumns.data(), fine.n, fine.d,
                           out);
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
