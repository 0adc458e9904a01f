/*
 * Measures how far one box of a page lies from character codes that the caller picks.
 * Rcg_Code_Dist turns raw pointers into a page description, and boxCodeDistances projects the box
 * through the shared dictionary set and compares the projection with the classes of each code. The
 * codes run in two passes: the leading exact ones have no bound, and the nearest of them sets the
 * bound for the rest. The order of the codes therefore decides which of them may read as the
 * maximum.
 */
#include "recog_jpn/code_distances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "recog_jpn/candidate_list.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/fine_classification.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/recognize_char.h"

namespace quvel::kestrun {

namespace {

// The scaled distance of the projection to the nearest class of `code`;
// kMaxScaledDistance when every class lies beyond the fine distance
// `bound`. A class's sum stops once it passes the nearest so far.
std::uint16_t codeDistance(const FineDictionary& fine, const float* projection, std::uint16_t code, float bound) {
  const ClassCodeEntry entry = fine.classCodeIndex[code];
  float best = std::numeric_limits<float>::max();
  for (std::uint32_t c = entry.first; c < entry.first + entry.count && c < fine.classCount(); ++c)
    best = std::min(best, floatDistanceScalar(projection, fine.mean(c), fine.n, std::min(best, bound)));
  // best keeps its start value when the code has no class. A best above the bound may be a sum
  // that stopped early, so it is no true distance and must not be scaled.
  if (best == std::numeric_limits<float>::max() || best > bound)
    return static_cast<std::uint16_t>(kMaxScaledDistance);
  return static_cast<std::uint16_t>(std::lround(scaledFineDistance(fine, best)));
}

// The fine distance beyond which a code lies more than `reach` beyond
// `nearest` (scaled); no bound when that passes the scale's end.
float reachBound(const FineDictionary& fine, std::uint16_t nearest, std::uint16_t reach) {
  // The extra 1 allows for rounding in codeDistance: with nearest 300 and reach 50 the limit is
  // 351, so a code at 350.4, which rounds to 350, is still read in full.
  const float limit = static_cast<float>(nearest) + static_cast<float>(reach) + 1.0f;
  // This also covers exact codes that all lack a class: nearest is then the maximum itself, and
  // the later codes are read without a bound.
  if (limit >= kMaxScaledDistance) return std::numeric_limits<float>::max();
  return fineDistanceAt(fine, limit);
}

}  // namespace

std::int16_t boxCodeDistances(const CPICT_INFO& page, const std::int32_t (&rect)[4],
                              std::span<const std::uint16_t> codes, std::span<std::uint16_t> distances,
                              CodeReach reach) {
  DictionarySet& set = dictionarySet();
  // The index needs 65536 entries because codeDistance looks up any 16-bit code without a check of
  // its own.
  if (!set.open || set.features.box.empty() || set.fine.n <= 0 || set.fine.classCodeIndex.size() < 65536 ||
      page.pixels == nullptr || distances.size() < codes.size() || reach.exact > codes.size())
    return kRcgUnusable;
  const auto [x1, y1, x2, y2] = rect;
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= page.bytesPerRow * 8 || y2 >= page.height) return kRcgUnusable;
  CPICT_INFO image{};
  image.pixels = page.pixels;
  image.bytesPerRow = page.bytesPerRow;
  image.height = page.height;
  image.width = page.bytesPerRow * 8;
  image.bitsPerPixel = 1;
  // The record belongs to the set, not to this call: its rectangle is overwritten here and its
  // projection is read until the last distance, so nothing may reuse it in between.
  BoxWorkRecord& box = set.features.box[0];
  box.x = x1;
  box.y = y1;
  box.width = x2 - x1 + 1;
  box.height = y2 - y1 + 1;
  try {
    // A failure returns before the first distance is written, so the caller's values stay as they
    // were.
    if (const std::int16_t status = boxProjection(image, set, box); status != kRcgOk) return status;
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
  const float unbounded = std::numeric_limits<float>::max();
  std::uint16_t nearest = static_cast<std::uint16_t>(kMaxScaledDistance);
  for (std::size_t i = 0; i < reach.exact; ++i) {
    distances[i] = codeDistance(set.fine, box.projection, codes[i], unbounded);
    nearest = std::min(nearest, distances[i]);
  }
  const float bound = reach.exact == 0 ? unbounded : reachBound(set.fine, nearest, reach.reach);
  for (std::size_t i = reach.exact; i < codes.size(); ++i)
    distances[i] = codeDistance(set.fine, box.projection, codes[i], bound);
  return kRcgOk;
}

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int16_t Rcg_Code_Dist(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                           const std::int32_t* rect, const std::uint16_t* codes, std::uint16_t* distances,
                           std::int16_t count, std::int16_t exact, std::uint16_t reach) {
  if (pixels == nullptr || rect == nullptr || codes == nullptr || distances == nullptr || width <= 0 || height <= 0 ||
      count <= 0 || exact < 0 || exact > count)
    return 0;
  CPICT_INFO page{};
  page.pixels = const_cast<std::uint8_t*>(pixels);
  // Rows are taken as padded to 32 bits: a width of 100 gives 16 bytes, which is 128 pixels.
  page.bytesPerRow = (width + 31) / 32 * 4;
  page.width = width;
  page.height = height;
  page.bitsPerPixel = 1;
  const std::int32_t box[4] = {rect[0], rect[1], rect[2], rect[3]};
  // boxCodeDistances tests the right edge against the padded row, so with a width of 100 it would
  // accept x2 = 110; the true width has to be tested here.
  if (box[2] >= width) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  const CodeReach within{static_cast<std::size_t>(exact), reach};
  // Every failure, a blank box included, comes back as 0.
  return boxCodeDistances(page, box, {codes, n}, {distances, n}, within) == kRcgOk ? count : 0;
}
