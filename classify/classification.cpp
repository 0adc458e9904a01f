// CharClassificationCE: coarse search over all classes, fine distance of the
// survivors, subspace re-ranking of the best ten and the combined list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "classify/ce_dictionary.h"
#include "classify/ce_tables.h"
#include "classify/vector_kernels.h"
#include "classify/wendrill.h"

namespace quvel::wendrill {

namespace {

// Stage A keeps about 1500 classes, stage B gives the bounds of about 200
// and 400 candidates.
constexpr int kStageAKeep = 1499;
constexpr int kStageBFirst = 199;
constexpr int kStageBSecond = 399;
constexpr int kStageAWidth = 16, kStageBWidth = 4;
constexpr int kStageAWords = 7;
// A written list ends at a distance of this size.
constexpr std::int64_t kNoDistance = 32767;
constexpr std::int64_t kFineScale = 256;
constexpr std::int64_t kCombineScale = 250;

std::int64_t clampToInt32(std::int64_t v) {
  return std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

// trunc(v) limited to the 32-bit range; NaN counts as the largest distance.
std::int64_t truncToInt32(double v) {
  if (!(v < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int64_t>(v);
}

// Index of the first bin at which the running count exceeds `limit`, or
// the bin count when it never does.
int firstBinAbove(const int* histogram, int limit) {
  int running = 0;
  for (int i = 0; i < kHistogramBins; ++i) {
    running += histogram[i];
    if (running > limit) return i;
  }
  return kHistogramBins;
}

int binOf(std::uint32_t sum, int width) { return static_cast<int>(std::min<std::uint32_t>(sum / width, kHistogramBins - 1)); }

// Query word k pairs projected features 2k (high) and 2k + 1 (low) on the
// 0..31 scale of the prototypes.
void makeQuery(const std::uint8_t* p, std::uint32_t* query) {
  auto level = [](int v) -> std::uint32_t { return v < 126 ? (v + 2) / 4 : 31; };
  for (int k = 0; k < kCoarseWords; ++k) query[k] = level(p[2 * k + 1]) + 1024 * level(p[2 * k]);
}

// Two-stage coarse search. Returns the number of candidates in w.candidates.
int coarseSearch(const CeDictionary& dic, ClassifyWork& w, const std::uint8_t* kindMap, int directionMask) {
  const std::int16_t* table = ceTables().squaredDifference;
  // Direction mask 1 (horizontal) leaves out classes flagged with bit 1,
  // mask 2 (vertical) those with bit 0, mask 3 those with both; mask 0 all.
  const unsigned mask = ((directionMask & 1) ? 2u : 0u) | ((directionMask & 2) ? 1u : 0u);
  int* histogram = w.histogram;

  std::fill_n(histogram, kHistogramBins, 0);
  for (int c = 0; c < kClassCount; ++c) {
    w.considered[c] = (dic.flags[c] & mask) != mask;
    if (!w.considered[c]) continue;
    w.coarseSum[c] = coarseDistance(&dic.coarse[std::size_t(c) * kCoarseWords], w.query, 0, kStageAWords, table);
    ++histogram[binOf(w.coarseSum[c], kStageAWidth)];
  }
  const std::uint32_t t1 = kStageAWidth * std::min(firstBinAbove(histogram, kStageAKeep), kHistogramBins - 2);

  std::fill_n(histogram, kHistogramBins, 0);
  for (int c = 0; c < kClassCount; ++c) {
    if (!w.considered[c]) continue;
    if (w.coarseSum[c] > t1) {
      w.considered[c] = false;
      continue;
    }
    w.coarseSum[c] += coarseDistance(&dic.coarse[std::size_t(c) * kCoarseWords], w.query, kStageAWords, kCoarseWords, table);
    ++histogram[binOf(w.coarseSum[c], kStageBWidth)];
  }
  const std::uint32_t t2 = kStageBWidth * firstBinAbove(histogram, kStageBFirst);
  const std::uint32_t t3 = kStageBWidth * firstBinAbove(histogram, kStageBSecond);

  // Classes within t2 first, then those within t3, in class order. At most
  // 400 classes are looked at; with a kind map only those whose code it
  // allows become candidates.
  int looked = 0, n = 0;
  auto take = [&](auto inRange) {
    for (int c = 0; c < kClassCount && looked < kMaxCandidates; ++c) {
      if (!w.considered[c] || !inRange(w.coarseSum[c])) continue;
      ++looked;
      if (!kindMap || kindMap[dic.listCode[c]] == 1) w.candidates[n++] = c;
    }
  };
  take([&](std::uint32_t sum) { return sum <= t2; });
  if (looked < kMaxCandidates) take([&](std::uint32_t sum) { return sum > t2 && sum <= t3; });
  return n;
}

// List 1: candidates by ascending fine distance, at most 50. Returns R.
int rankFine(const CeDictionary& dic, ClassifyWork& w, int candidateCount) {
  for (int i = 0; i < candidateCount; ++i) {
    const int c = w.candidates[i];
    const std::size_t at = std::size_t(c) * kComponentCount;
    const std::int64_t d = dic.fineConstant[c] + fineDistance(&dic.fineMean[at], &dic.fineWeight[at], w.projected);
    w.fineList[i] = RankedClass{c, clampToInt32(d)};
  }
  std::stable_sort(w.fineList, w.fineList + candidateCount,
                   [](const RankedClass& a, const RankedClass& b) { return a.distance < b.distance; });
  return std::min(candidateCount, kFineListSize);
}

double subspaceDistance(const CeDictionary& dic, const ClassifyWork& w, int c) {
  const double* mean = &dic.subspaceMean[std::size_t(c) * kComponentCount];
  double residual = 0;
  for (int m = 0; m < kComponentCount; ++m) {
    const double d = w.projected[m] - mean[m];
    residual += d * d;
  }
  const std::int8_t* eigen = dic.eigenvectors + std::size_t(c) * kEigenCount * kComponentCount;
  const double* weight = &dic.termWeight[std::size_t(c) * kEigenCount];
  const double* expected = &dic.expectedProjection[std::size_t(c) * kEigenCount];
  double explained = 0;
  for (int i = 0; i < kEigenCount; ++i) {
    const double d = eigenProjection(w.projected, eigen + i * kComponentCount) - expected[i];
    explained += weight[i] * d * d;
  }
  return (residual - explained) / dic.divisor[c] + dic.addend[c];
}

// List 2: the first `count` classes of list 1 by ascending subspace distance.
void rankSubspace(const CeDictionary& dic, ClassifyWork& w, int count) {
  struct Scored {
    int cls;
    double s;
  } scored[kRankListSize];
  for (int j = 0; j < count; ++j) {
    const int c = w.fineList[j].cls;
    const double s = subspaceDistance(dic, w, c);
    // A NaN (a zero divisor) sorts last instead of breaking the order.
    scored[j] = Scored{c, std::isnan(s) ? std::numeric_limits<double>::infinity() : s};
  }
  std::stable_sort(scored, scored + count, [](const Scored& a, const Scored& b) { return a.s < b.s; });
  for (int j = 0; j < count; ++j) w.subspaceList[j] = RankedClass{scored[j].cls, truncToInt32(scored[j].s)};
}

// List 3: list 2's classes by list-1 distance / 250 plus list-2 distance.
// Expects list 1's distances already divided by 256.
void rankCombined(ClassifyWork& w, int count) {
  for (int j = 0; j < count; ++j) {
    const RankedClass& s = w.subspaceList[j];
    std::int64_t fine = 0;
    for (int i = 0; i < count; ++i)
      if (w.fineList[i].cls == s.cls) {
        fine = w.fineList[i].distance;
        break;
      }
    w.combinedList[j] = RankedClass{s.cls, clampToInt32(fine / kCombineScale + s.distance)};
  }
  std::stable_sort(w.combinedList, w.combinedList + count,
                   [](const RankedClass& a, const RankedClass& b) { return a.distance < b.distance; });
}

// Writes up to n entries while the distance stays below 32767; returns the
// number written.
int writeList(const RankedClass* list, int n, const std::uint16_t* codeOf, std::uint16_t* codes, std::int32_t* dists) {
  int written = 0;
  while (written < n && list[written].distance < kNoDistance) {
    if (codes) codes[written] = codeOf[list[written].cls];
    if (dists) dists[written] = static_cast<std::int32_t>(list[written].distance);
    ++written;
  }
  return written;
}

}  // namespace

}  // namespace quvel::wendrill

using namespace quvel::wendrill;

std::int16_t CharClassificationCE(const CPICT_INFO* page, int x1, int y1, int x2, int y2, const std::uint8_t* kindMap,
                                  int directionMask, std::uint16_t* codes1, std::int32_t* dist1, std::uint16_t* codes2,
                                  std::int32_t* dist2, std::uint16_t* codes3, std::int32_t* dist3) {
  CeDictionary& dic = ceDictionary();
  if (!dic.open) return kCeCannotOpen;
  if (x2 < x1 || y2 < y1) return kCeBadBox;
  if (!page) return kCeBadImage;
  ClassifyWork& w = dic.work[0];
  std::memset(&w, 0, sizeof w);

  if (const std::int16_t rc = makeCharGrid(*page, x1, y1, x2, y2, w.grid); rc != kCeOk) return rc;
  if (const std::int16_t rc = extractCharFeatures(w.grid, w.feature); rc != kCeOk) return rc;
  projectCharFeatures(w.feature.features, dic.projection.data(), dic.projectionOffset.data(), dic.projectionScale.data(),
                      w.projected);
  makeQuery(w.projected, w.query);

  const int candidates = coarseSearch(dic, w, kindMap, directionMask);
  const int r = rankFine(dic, w, candidates);
  const int n = std::min(r, kRankListSize);
  // The mapped subspace values of these classes are checked on first use.
  for (int j = 0; j < n; ++j)
    if (checkSubspaceClass(dic, w.fineList[j].cls) != kCeOk) return kCeBadFile;
  rankSubspace(dic, w, n);
  for (int i = 0; i < r; ++i) w.fineList[i].distance /= kFineScale;
  rankCombined(w, n);

  int result = n;
  if (codes1 || dist1) result = std::min(result, writeList(w.fineList, n, dic.listCode.data(), codes1, dist1));
  if (codes2 || dist2) result = std::min(result, writeList(w.subspaceList, n, dic.recordCode.data(), codes2, dist2));
  if (codes3 || dist3) result = std::min(result, writeList(w.combinedList, n, dic.recordCode.data(), codes3, dist3));
  return static_cast<std::int16_t>(result);
}
